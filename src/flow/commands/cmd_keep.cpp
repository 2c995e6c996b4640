// The `keep` command: a roll as `roll` makes it (through roll's own code,
// the same output), kept in the store with the JSON line of every
// individual; with --add, reinforcements rolled into a kept encounter.
// The output is printed once the encounter is in the store, so that a
// failed keep shows only why.
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "flow/commands/command_output.h"
#include "flow/commands/creature_reference.h"
#include "flow/commands/roll_capture.h"
#include "flow/commands/store_commands.h"
#include "library/builtin_tables.h"
#include "store/store.h"
#include "text/shown_text.h"

namespace bestiaron {

namespace {

// Splits the captured JSON into one record per line. Numbers follow the order of the lines, so the
// JSON must hold the individuals in the order they were rolled: with first = 4, "a\nb\n" gives 4
// for a and 5 for b, both with rollSeq.
std::vector<store::KeptIndividual> individualsOf(const std::string& lines, std::int64_t first,
                                                 int rollSeq) {
  std::vector<store::KeptIndividual> out;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::size_t stop = end == std::string::npos ? lines.size() : end;
    out.push_back({first++, rollSeq, lines.substr(at, stop - at)});
    // Steps over the newline. For a last line without one, stop is the size and at lands one past
    // it, which ends the loop just the same.
    at = stop + 1;
  }
  return out;
}

// Call it only after the roll: the seed and the kinds are read from the capture, which the roll
// fills. The options may carry no seed, and the one drawn in its place is found in the capture
// alone.
store::KeptRoll keptRoll(const KeepOptions& options, const RollCapture& capture, int seq) {
  store::KeptRoll roll;
  roll.seq = seq;
  roll.references = options.roll.creatures;
  roll.seed = capture.seed;
  roll.skip = static_cast<std::uint64_t>(options.roll.skip);
  roll.dataDir = options.roll.dataDir.string();
  roll.keptAt = store::utcNow();
  roll.kinds = capture.kinds;
  return roll;
}

}  // namespace

std::filesystem::path storeFile(const std::filesystem::path& given) {
  if (!given.empty()) return given;
  // A variable that is set but empty counts as not set, so the default path is used.
  if (const char* env = std::getenv("BESTIARON_STORE"); env != nullptr && *env != '\0') return env;
  return store::defaultStorePath();
}

int reportStoreError(const store::StoreError& e, std::string_view command, std::ostream& err) {
  // The message may quote a name as the user typed it.
  err << command << ": " << shownLines(e.what()) << '\n';
  using Kind = store::StoreError::Kind;
  // A name already taken or not found can be cured by another command line, hence the usage
  // status; other kinds count as a failure of the file.
  return e.kind() == Kind::NameTaken || e.kind() == Kind::NotFound ? kExitUsage : kExitBadFile;
}

// Returns nothing when the text may be kept. UTF-8 is tested first, then the text is compared with
// its shown form: a difference means something had to be escaped. The message quotes the shown
// form, so the raw character never reaches the terminal.
std::optional<std::string> keptTextProblem(std::string_view text, std::string_view what) {
  if (auto message = notUtf8Message(text)) return std::string(what) + " " + *message;
  const std::string shown = shownText(text);
  if (shown == text) return std::nullopt;
  return std::string(what) + " \"" + shown +
         "\" holds a control or format character (shown escaped); type it without";
}

int runKeep(const KeepOptions& options, std::ostream& out, std::ostream& err) {
  auto problem = keptTextProblem(options.name, "the name");
  if (!problem) problem = keptTextProblem(options.note, "the note");
  if (problem) {
    err << "keep: " << *problem << '\n';
    return kExitUsage;
  }
  // Tests the folded form, so a name that is not empty as typed but folds to nothing is refused
  // too.
  if (store::foldedEncounterName(options.name).empty()) {
    err << "keep: the name of the encounter is empty\n";
    return kExitUsage;
  }
  if (const auto message = notUtf8Message(options.name)) {
    err << "keep: " << *message << '\n';
    return kExitUsage;
  }
  try {
    // The store is opened and the name looked up before the roll, so that a store that fails to
    // open or a refused name costs no roll.
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Write);
    std::optional<store::KeptEncounter> existing = kept->find(options.name);
    if (options.add && !existing) {
      err << "keep: no encounter named \"" << shownText(options.name)
          << "\" is kept; `bestiaron encounters` lists them\n";
      return kExitUsage;
    }
    if (!options.add && existing && !options.replace) {
      err << "keep: an encounter named \"" << shownText(options.name)
          << "\" is kept already; give another name, or --replace to replace it\n";
      return kExitUsage;
    }
    RollCapture capture;
    int seq = 0;
    // Reinforcements go on after the highest numbers in use, wherever they stand in the lists:
    // individuals 1 to 5 and rolls 0 and 1 give firstNumber 6 and seq 2. This must come before the
    // roll, which numbers its individuals from capture.firstNumber.
    if (options.add) {
      for (const auto& i : existing->individuals)
        capture.firstNumber = std::max(capture.firstNumber, i.number + 1);
      for (const auto& r : existing->rolls) seq = std::max(seq, r.seq + 1);
    }
    std::ostringstream shown;
    // A status other than zero leaves before the store is changed; the roll has already put its
    // message on err.
    if (const int status = runRollCapturing(options.roll, shown, err, capture)) return status;
    const store::KeptRoll roll = keptRoll(options, capture, seq);
    // Whatever show prints later is made again from the kept records: they
    // must give these very individuals.
    if (keptRollJson(roll, loadBuiltInTables(), capture.firstNumber) != capture.jsonLines) {
      err << "keep: the creatures' records could not be kept so that they roll the same "
             "individuals again; nothing was kept\n";
      return kExitBadFile;
    }
    auto individuals = individualsOf(capture.jsonLines, capture.firstNumber, seq);
    if (options.add) {
      kept->addRoll(existing->id, roll, individuals, "cli");
    } else {
      store::KeptEncounter encounter;
      encounter.name = options.name;
      // The time is taken from the roll, not read again, so that encounter and first roll carry
      // the same one.
      encounter.keptAt = roll.keptAt;
      encounter.note = options.note;
      encounter.rolls = {roll};
      encounter.individuals = std::move(individuals);
      kept->keep(encounter, options.replace);
    }
    // By now the encounter is in the store: if this write fails, the status reports it but the
    // encounter stays kept.
    return writeReport(out, shown.str()) ? kExitOk : kExitBadFile;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "keep", err);
  }
}

}  // namespace bestiaron
