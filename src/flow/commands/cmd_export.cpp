// `export` and `import`: a kept encounter as one JSON document (the
// encounter, its rolls with their records, its snapshot and its log), and
// such a document read back, refused whole when any part does not hold.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <type_traits>

#include "flow/commands/command_output.h"
#include "flow/commands/file_problems.h"
#include "flow/commands/roll_capture.h"
#include "flow/commands/store_commands.h"
#include "library/creature_file_error.h"
#include "store/store.h"
#include "text/codec.h"
#include "text/shown_text.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

using nlohmann::json;

// What marks a document as ours; its value is the schema it was written with.
constexpr const char* kDocumentKey = "bestiaronEncounter";

// Two lower-case digits a byte, high half first: the byte 0x8E gives "8e". The loop variable is
// unsigned because a plain char may be negative from 0x80 up, and the shift would then index
// before the digits.
std::string hexOf(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// A reason to refuse the document, worded to follow "was not imported: " in runImport, which
// catches it apart from JSON and store errors.
class Invalid : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The inverse of hexOf, which also takes upper-case digits: "8e" gives 8 * 16 + 14 = 142, the byte
// 0x8E. An empty text gives no bytes; an odd length is refused first, so that the pair read in the
// loop is complete.
std::string bytesOfHex(const std::string& hex, const char* what) {
  if (hex.size() % 2 != 0) throw Invalid(std::string(what) + " is not hexadecimal");
  std::string out;
  for (std::size_t k = 0; k < hex.size(); k += 2) {
    const auto value = [&](char c) {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      throw Invalid(std::string(what) + " is not hexadecimal");
    };
    out += static_cast<char>(value(hex[k]) * 16 + value(hex[k + 1]));
  }
  return out;
}

// encounterOf reads these keys back by the same words, so a key changed here must change there. A
// kind's name is written twice: "name" for people, which import ignores, and "nameBytes" with the
// exact Shift-JIS bytes, which no conversion can alter. The record is in hexadecimal for the same
// reason.
json documentOf(const store::KeptEncounter& e) {
  json rolls = json::array();
  for (const auto& r : e.rolls) {
    json kinds = json::array();
    for (const auto& k : r.kinds)
      kinds.push_back({{"category", k.category},
                       {"id", k.id},
                       {"name", sjis::toUtf8(k.name)},
                       {"nameBytes", hexOf(k.name)},
                       {"record", hexOf(k.record)},
                       {"line", k.line},
                       {"count", k.count},
                       {"chaos", k.chaos}});
    rolls.push_back({{"seq", r.seq},
                     {"references", r.references},
                     {"seed", r.seed},
                     {"skip", r.skip},
                     {"dataDir", r.dataDir},
                     {"keptAt", r.keptAt},
                     {"kinds", kinds}});
  }
  json individuals = json::array();
  for (const auto& i : e.individuals)
    individuals.push_back({{"number", i.number}, {"roll", i.rollSeq}, {"line", i.line}});
  json log = json::array();
  for (const auto& a : e.log)
    log.push_back({{"kind", store::actionName(a.kind)},
                   {"individual", a.individual},
                   {"location", a.location},
                   {"amount", a.amount},
                   {"flag", a.flag},
                   {"text", a.text},
                   {"at", a.at},
                   {"frontEnd", a.frontEnd}});
  // The schema version is the value of the marking key, so one member tells both that the document
  // is ours and whether this program can read it.
  return {{kDocumentKey, store::kSchemaVersion},
          {"name", e.name},
          {"keptAt", e.keptAt},
          {"note", e.note},
          {"rolls", rolls},
          {"individuals", individuals},
          {"log", log}};
}

// Whether the JSON number can be held by T unchanged. The parser stores a whole number without a
// sign as unsigned and a negative one as signed, so the two are compared apart: 4294967295 fits a
// uint32 but not an int, and -1 fits an int but not a uint32. A fraction, a boolean or a text is
// refused.
template <typename T>
bool fitsInteger(const json& v) {
  using Limits = std::numeric_limits<T>;
  if (v.is_number_unsigned())
    return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
  if (!v.is_number_integer()) return false;
  const std::int64_t n = v.get<std::int64_t>();
  if constexpr (std::is_signed_v<T>)
    return n >= static_cast<std::int64_t>(Limits::min()) &&
           n <= static_cast<std::int64_t>(Limits::max());
  else
    return n >= 0 && static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(Limits::max());
}

// One member of an object, or Invalid with `where` naming the place. Asking for json itself hands
// over the member with its type unchecked. When `j` is not an object, find gives end(), so it is
// refused as having no such key. Type errors of the library become Invalid here, which keeps them
// out of runImport's "is not JSON" message.
template <typename T>
T field(const json& j, const char* key, const std::string& where) {
  const auto it = j.find(key);
  if (it == j.end()) throw Invalid(where + " has no \"" + key + "\"");
  // A number read into an integer must be one, and fit: 1.5 or 1e30 is no
  // seq, and converting it would be undefined.
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>)
    if (!fitsInteger<T>(*it))
      throw Invalid(where + ": \"" + key + "\" is not a whole number in range");
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw Invalid(where + ": \"" + key + "\" is not of the right type");
  }
}

// Reads the members into an encounter and checks what can be judged one entry at a time;
// checkConsistent then checks how the parts fit together. The rolls are read before the
// individuals, which must name a roll already seen.
store::KeptEncounter encounterOf(const json& d) {
  if (!d.is_object() || !d.contains(kDocumentKey))
    throw Invalid("it is not an encounter exported by Bestiaron");
  // Read before the other members, so that a document of a newer schema is refused for its version
  // and not for a member that has changed.
  const auto version = field<std::int64_t>(d, kDocumentKey, "the document");
  if (version > store::kSchemaVersion)
    throw Invalid("it was written with the newer schema version " + std::to_string(version) +
                  " (this program knows " + std::to_string(store::kSchemaVersion) + ")");
  store::KeptEncounter e;
  e.name = field<std::string>(d, "name", "the document");
  if (store::foldedEncounterName(e.name).empty()) throw Invalid("its name is empty");
  e.keptAt = field<std::string>(d, "keptAt", "the document");
  e.note = field<std::string>(d, "note", "the document");
  std::set<int> seqs;
  for (const json& r : field<json>(d, "rolls", "the document")) {
    store::KeptRoll& roll = e.rolls.emplace_back();
    const std::string where = "a roll";
    roll.seq = field<int>(r, "seq", where);
    if (!seqs.insert(roll.seq).second)
      throw Invalid("two rolls have the seq " + std::to_string(roll.seq));
    roll.references = field<std::vector<std::string>>(r, "references", where);
    roll.seed = field<std::uint32_t>(r, "seed", where);
    roll.skip = field<std::uint64_t>(r, "skip", where);
    roll.dataDir = field<std::string>(r, "dataDir", where);
    roll.keptAt = field<std::string>(r, "keptAt", where);
    for (const json& k : field<json>(r, "kinds", where)) {
      store::KeptKind& kind = roll.kinds.emplace_back();
      kind.category = field<int>(k, "category", "a kind");
      kind.id = field<int>(k, "id", "a kind");
      kind.name = bytesOfHex(field<std::string>(k, "nameBytes", "a kind"), "a kind's nameBytes");
      kind.record = bytesOfHex(field<std::string>(k, "record", "a kind"), "a kind's record");
      kind.line = field<std::uint32_t>(k, "line", "a kind");
      kind.count = field<std::int64_t>(k, "count", "a kind");
      kind.chaos = field<bool>(k, "chaos", "a kind");
    }
  }
  std::set<std::int64_t> numbers;
  for (const json& i : field<json>(d, "individuals", "the document")) {
    store::KeptIndividual& kept = e.individuals.emplace_back();
    kept.number = field<std::int64_t>(i, "number", "an individual");
    kept.rollSeq = field<int>(i, "roll", "an individual");
    kept.line = field<std::string>(i, "line", "an individual");
    // A number below 1 is refused here as well as a repeated one.
    if (!numbers.insert(kept.number).second || kept.number < 1)
      throw Invalid("individual number " + std::to_string(kept.number) + " is not unique");
    if (seqs.count(kept.rollSeq) == 0)
      throw Invalid("individual " + std::to_string(kept.number) + " names no roll");
    // With exceptions off, a line that does not parse comes back as a discarded value, which is no
    // object. The line itself is kept as text, because checkConsistent compares it character by
    // character.
    if (!json::parse(kept.line, nullptr, false).is_object())
      throw Invalid("the line of individual " + std::to_string(kept.number) + " is no JSON object");
  }
  for (const json& a : field<json>(d, "log", "the document")) {
    store::Action& action = e.log.emplace_back();
    const auto kind = field<std::string>(a, "kind", "an action");
    // Sets action.kind through its second argument when the word is known.
    if (!store::actionKindNamed(kind, action.kind))
      throw Invalid("an action of kind \"" + kind + "\"");
    action.individual = field<std::int64_t>(a, "individual", "an action");
    action.location = field<int>(a, "location", "an action");
    action.amount = field<double>(a, "amount", "an action");
    action.flag = field<int>(a, "flag", "an action");
    action.text = field<std::string>(a, "text", "an action");
    action.at = field<std::string>(a, "at", "an action");
    action.frontEnd = field<std::string>(a, "frontEnd", "an action");
  }
  return e;
}

// What keep and track could have made, and what show and undo rely on: the
// rolls numbered 0, 1, ... in order with the individuals 1 to N in blocks
// after them; each roll's records, seed and skip giving back its very
// individuals (the other outputs of show are made again from them); each
// reinforcement with the Add action that undo takes it back with; and
// amounts that the tracker's arithmetic can take.
void checkConsistent(const store::KeptEncounter& e) {
  if (e.rolls.empty()) throw Invalid("it holds no roll");
  std::vector<const store::KeptRoll*> rolls;
  for (const auto& r : e.rolls) rolls.push_back(&r);
  // The document may list rolls and individuals in a different order, so pointers to them are
  // sorted and the encounter stays as it was read.
  std::sort(rolls.begin(), rolls.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
  std::vector<const store::KeptIndividual*> individuals;
  for (const auto& i : e.individuals) individuals.push_back(&i);
  std::sort(individuals.begin(), individuals.end(),
            [](auto* a, auto* b) { return a->number < b->number; });
  // The number of the first individual of each roll, by seq. With a roll of 2 and then one of 3,
  // it holds 1 and 3, and `at`, which runs on across the rolls, ends at 5.
  std::vector<std::int64_t> firstNumber;
  std::size_t at = 0;
  const BuiltInTables tables = loadBuiltInTables();
  for (std::size_t k = 0; k < rolls.size(); ++k) {
    const store::KeptRoll& roll = *rolls[k];
    const std::string which = "roll " + std::to_string(roll.seq);
    if (roll.seq != static_cast<int>(k)) throw Invalid("its rolls are not numbered 0, 1, ...");
    // Checked before the roll is made again below, since a huge skip would keep the program busy
    // discarding values.
    if (roll.skip > static_cast<std::uint64_t>(kMaxSkip))
      throw Invalid(which + " skips more than " + std::to_string(kMaxSkip) + " values");
    std::int64_t count = 0;
    for (const auto& kind : roll.kinds) {
      // No kind can have more individuals than the whole document, and this limit keeps absurd
      // counts from overflowing the sum.
      if (kind.count < 1 || kind.count > static_cast<std::int64_t>(individuals.size()))
        throw Invalid(which + " has a kind of " + std::to_string(kind.count) + " individuals");
      count += kind.count;
    }
    firstNumber.push_back(static_cast<std::int64_t>(at) + 1);
    std::string lines;
    for (std::int64_t n = 0; n < count; ++n, ++at) {
      // The bound is tested first, so that a roll claiming more individuals than are left is
      // refused before the list is indexed past its end.
      if (at >= individuals.size() || individuals[at]->rollSeq != roll.seq ||
          individuals[at]->number != static_cast<std::int64_t>(at) + 1)
        throw Invalid(which + " rolls " + std::to_string(count) +
                      " individuals, which are not numbered on from the roll before it");
      lines += individuals[at]->line + "\n";
    }
    if (count == 0) throw Invalid(which + " rolls no individual");
    try {
      // The roll is made again from its records, seed and skip, numbered from its first
      // individual. The text must match exactly, one line for each individual, so even different
      // spacing within a line is refused.
      if (keptRollJson(roll, tables, firstNumber.back()) != lines)
        throw Invalid("the records of " + which + " do not give its individuals");
    } catch (const CreatureFileError& x) {
      std::ostringstream problem;
      // The report ends in a line end, which is cut off so that the reason stays on the line of
      // the import message.
      reportCreatureFileError(problem, x);
      std::string text = problem.str();
      while (!text.empty() && text.back() == '\n') text.pop_back();
      throw Invalid("a record of " + which + " does not load: " + text);
    }
  }
  if (at != individuals.size()) throw Invalid("an individual belongs to no roll");
  // Counts the rolls accounted for. Roll 0 began the encounter and needs no "add" action, hence
  // the start at 1.
  std::size_t added = 1;
  for (const store::Action& a : e.log) {
    // The ranges track takes: no negative damage, healing or armour (a
    // healing that wounds), a strike rank to 99, a d20.
    using Kind = store::ActionKind;
    const double low = a.kind == Kind::Spend || a.kind == Kind::Add ? -9999
                       : a.kind == Kind::Where                      ? 1
                                                                    : 0;
    const double high = a.kind == Kind::Pc ? 99 : a.kind == Kind::Where ? 20 : 9999;
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 2.5 fails the last comparison, as it becomes 2.
    const bool whole =
        a.amount >= low && a.amount <= high && a.amount == static_cast<int>(a.amount);
    if (!whole || a.location < -1 || a.flag < 0 || a.flag > 1)
      throw Invalid(std::string("an action \"") + store::actionName(a.kind) +
                    "\" has an amount, location or flag out of range");
    // What track keeps of a note or label never holds one: a control
    // character would reach the terminal through every roster line.
    if (std::any_of(a.text.begin(), a.text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
      throw Invalid(std::string("the text of an action \"") + store::actionName(a.kind) +
                    "\" holds a control character");
    if (a.kind != store::ActionKind::Add) continue;
    // The actions must name the reinforcements in roll order, by seq and first individual. With
    // rolls of 2 and 3 individuals, the one "add" has amount 1 and individual 3; a second one
    // would find no roll left.
    if (added >= rolls.size() || a.amount != static_cast<double>(added) ||
        a.individual != firstNumber[added])
      throw Invalid("an \"add\" action does not name the next reinforcement");
    ++added;
  }
  // The loop has refused surplus "add" actions, so a difference here means that one is lacking.
  if (added != rolls.size()) throw Invalid("a reinforcement has no \"add\" action");
}

}  // namespace

int runExport(const KeptNameOptions& options, std::ostream& out, std::ostream& err) {
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Read);
    std::optional<store::KeptEncounter> e;
    if (kept) e = kept->find(options.name);
    // A null store and a name it does not hold end in the same message.
    if (!e) {
      err << "export: no encounter named \"" << shownText(options.name) << "\" is kept\n";
      return kExitUsage;
    }
    // Indented by one space a level. Text that is not UTF-8 gets replacement characters instead of
    // making the export fail.
    const std::string text =
        documentOf(*e).dump(1, ' ', false, json::error_handler_t::replace) + "\n";
    return writeReport(out, text) ? kExitOk : kExitBadFile;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "export", err);
  }
}

// The file is in options.other; the name to keep comes from the document. Reading and both checks
// finish before the store is opened for writing, so a refused document leaves it untouched. An
// unreadable file gives kExitBadFile, refused contents kExitUsage.
int runImport(const KeptNameOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& file = options.other;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    err << "import: cannot read " << shownText(file) << '\n';
    return kExitBadFile;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  store::KeptEncounter e;
  try {
    e = encounterOf(json::parse(text));
    checkConsistent(e);
  } catch (const json::exception& x) {
    err << "import: " << shownText(file) << " is not JSON: " << shownLines(x.what()) << '\n';
    return kExitUsage;
  } catch (const Invalid& x) {
    err << "import: " << shownText(file) << " was not imported: " << shownLines(x.what()) << '\n';
    return kExitUsage;
  }
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Write);
    kept->importEncounter(e);
    // The encounter is already in the store here, so a failure to write this line changes the exit
    // status but not what is kept.
    return writeReport(out, "imported " + shownText(e.name) + "\n") ? kExitOk : kExitBadFile;
  } catch (const store::StoreError& x) {
    return reportStoreError(x, "import", err);
  }
}

}  // namespace bestiaron
