// libFuzzer target: arbitrary bytes as a short script of the fight
// tracker's command line, run through runCommandLine against a store that
// holds one kept encounter (two farmers and a wolf). Each line of the input
// is one command, its words split at blanks: `track fight WORDS...`, or
// `show fight WORDS...` for a line that begins with "show", or `keep fight
// --add WORDS...` (a few small reinforcements) for one that begins with
// "add". After each command: an exit status of 0 or 2; a 2 with its message
// and nothing changed (the log and the individuals as before); a 0 that
// appended one action, or for undo took back the last one and gave back
// what the store held before it; and the state computed from the log
// consistent (no location, total, magic or fatigue points above their
// rolled values, no negative armour, the individuals numbered 1 to N).
// No command prints a control character. After the script, `show` in one
// format and PRAGMA integrity_check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_store_dir.h"
#include "store/store.h"
#include "store/tracker_state.h"

#ifndef BESTIARON_FUZZ_DATA_DIR
#error "BESTIARON_FUZZ_DATA_DIR names the bundled creature files"
#endif

namespace {

using namespace bestiaron;
using namespace bestiaron::fuzz;

constexpr const char* kName = "fight";
constexpr std::size_t kMaxCommands = 12;

struct Shared {
  FuzzDir dir;
  std::string db = dir.file("store.db");
  std::string kept;  // the store's bytes with the encounter kept, nothing tracked
  Shared() {
    const Run r = run({"keep", "--store", db, "--data-dir", BESTIARON_FUZZ_DATA_DIR, kName,
                       "人間の農夫x2", "灰色狼", "--seed", "5", "--format", "json"});
    if (r.status != 0) fault("the encounter could not be kept", r);
    kept = readFile(db);
    if (kept.empty() || std::filesystem::exists(db + "-wal")) fault("the store was left open", r);
  }
};

Shared& shared() {
  static Shared s;
  return s;
}

// What the store holds of the encounter, as compared before and after.
struct Held {
  std::vector<store::KeptIndividual> individuals;
  std::vector<store::Action> log;
};

bool sameAction(const store::Action& a, const store::Action& b) {
  return a.id == b.id && a.kind == b.kind && a.individual == b.individual &&
         a.location == b.location && a.amount == b.amount && a.flag == b.flag && a.text == b.text &&
         a.frontEnd == b.frontEnd;
}

bool operator==(const Held& a, const Held& b) {
  if (a.individuals.size() != b.individuals.size() || a.log.size() != b.log.size()) return false;
  for (std::size_t k = 0; k < a.individuals.size(); ++k)
    if (a.individuals[k].number != b.individuals[k].number ||
        a.individuals[k].line != b.individuals[k].line)
      return false;
  for (std::size_t k = 0; k < a.log.size(); ++k)
    if (!sameAction(a.log[k], b.log[k])) return false;
  return true;
}

Held held(const std::string& db) {
  const auto s = store::Store::open(db, store::Store::Access::Read);
  const auto e = s ? s->find(kName) : std::nullopt;
  if (!e) {
    std::fprintf(stderr, "FAULT: the encounter is gone from the store\n");
    std::abort();
  }
  return {e->individuals, e->log};
}

void checkState(const Held& h, const Run& r) {
  for (std::size_t k = 0; k < h.individuals.size(); ++k)
    if (h.individuals[k].number != static_cast<std::int64_t>(k) + 1)
      fault("the individuals are not numbered 1 to N", r);
  const store::EncounterState state = store::computeState(h.individuals, h.log);
  if (!state.unreadable.empty()) fault("a kept line no longer reads", r);
  for (const auto& i : state.individuals) {
    if (i.hitPoints > i.rolledHitPoints || i.magicPoints > i.rolledMagicPoints ||
        i.fatiguePoints > i.rolledFatiguePoints)
      fault("points above their rolled values", r);
    for (const auto& l : i.locations)
      if (l.hitPoints > l.rolledHitPoints || l.armour < 0)
        fault("a location above its rolled hit points, or negative armour", r);
  }
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    const std::size_t blank = line.find(' ', at);
    words.push_back(line.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
    if (blank == std::string::npos) return words;
    at = blank + 1;
  }
}

// Words that would leave the fuzz folder or the tracker's command line.
bool allowed(const std::string& w) {
  return w.rfind("--st", 0) != 0 && w.rfind("--d", 0) != 0 &&
         w.find("--store") == std::string::npos;
}

// A reinforcement that stays small: at most four words, no count of three
// digits or more but a seed, no option but --seed, --chaos and --format.
bool smallAddition(const std::vector<std::string>& w) {
  if (w.size() > 5) return false;
  for (std::size_t k = 1; k < w.size(); ++k) {
    if (w[k].rfind("-", 0) == 0 && w[k] != "--seed" && w[k] != "--chaos" && w[k] != "--format")
      return false;
    if (k > 1 && w[k - 1] == "--seed") continue;
    int digits = 0;
    for (const unsigned char c : w[k]) {
      digits = c >= '0' && c <= '9' ? digits + 1 : 0;
      if (digits >= 3 || c >= 0x80) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Shared& s = shared();
  removeStore(s.db);
  writeFile(s.db, s.kept);
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::vector<Held> before;  // what each change replaced, for undo
  Held now = held(s.db);
  std::size_t at = 0, commands = 0;
  while (at <= input.size() && commands < kMaxCommands) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    const std::string line = input.substr(at, end - at);
    at = end + 1;
    std::vector<std::string> w = wordsOf(line);
    bool ok = true;
    for (const auto& word : w) ok = ok && allowed(word);
    if (!ok || w[0].empty() || w[0][0] == '-') continue;
    ++commands;
    std::vector<std::string> args;
    bool undo = false;
    if (w[0] == "show") {
      args = {"show", "--store", s.db, kName};
    } else if (w[0] == "add") {
      if (!smallAddition(w)) continue;
      args = {"keep", "--store", s.db, "--data-dir", BESTIARON_FUZZ_DATA_DIR, kName, "--add"};
    } else {
      args = {"track", "--store", s.db, kName, w[0]};
      undo = w[0] == "undo";
    }
    args.insert(args.end(), w.begin() + 1, w.end());
    const Run r = run(args);
    const Held after = held(s.db);
    if (holdsControl(r.out)) fault("a control character on standard output", r);
    if (r.status == 0) checkState(after, r);  // else it must be as it was
    if (r.status == 2) {
      if (!(after == now)) fault("a refused command changed the store", r);
      if (r.err.empty()) fault("a refusal without its message", r);
    } else if (r.status != 0) {
      fault("a status that is neither done nor refused", r);
    } else if (w[0] == "show") {
      if (!(after == now)) fault("show changed the store", r);
    } else if (undo && r.out.find("Exit status:") == std::string::npos) {
      if (before.empty() || !(after == before.back()))
        fault("undo did not give back what the store held before the last action", r);
      before.pop_back();
    } else if (after.log.size() == now.log.size() + 1) {
      before.push_back(now);
    } else if (!(after == now) || r.out.find("Exit status:") == std::string::npos) {
      // Only the help (--help among the words) is done without an action.
      fault("a command that was done did not append one action", r);
    }
    now = after;
  }
  static const char* const kFormats[] = {"sheet", "table", "markdown", "csv", "html", "json"};
  const Run shown = run({"show", "--store", s.db, kName, "--format", kFormats[size % 6]});
  if (shown.status != 0) fault("show after the script", shown);
  checkIntegrity(s.db);
  return 0;
}
