// The header scan of a creature file and the loader of one record.
//
// Beyond the key lines, the loader rejects as damaged what would break the
// tables or the generation built on them: a count above its table's size, a
// body type that is not a whole number from 1 to 27, more hit locations
// than the body's table has rows, a skill number that is not 1 to 35 once
// rounded, a number that overflows a float, and more than kMaxDice dice for
// one characteristic (a roll loop whose counter is a float stops counting
// at 2^24 and would never end).
#include "library/creature_file.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "text/numbers.h"

namespace bestiaron {

namespace {

// The most dice one characteristic may roll.
constexpr float kMaxDice = 10000;

constexpr std::array<const char*, 4> kDiceEntryNames = {"number of dice", "sides per die", "addend",
                                                        "multiplier"};

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// "the key line \"abi:\"" and the like, made once for each key.
const std::string& keyLineName(std::string_view key) {
  static constexpr std::array<std::string_view, 10> kKeys = {
      "abi:", "mov:", "typ:", "ap1:", "ap2:", "arm:", "ar2:", "skl:", "sk%:", "dat:"};
  static const auto names = [] {
    std::array<std::string, kKeys.size()> out;
    for (std::size_t k = 0; k < kKeys.size(); ++k) out[k] = "the key line " + quoted(kKeys[k]);
    return out;
  }();
  for (std::size_t k = 0; k < kKeys.size(); ++k)
    if (kKeys[k] == key) return names[k];
  throw std::logic_error("no such key line");
}

// The names of the 28 ability values, made once.
const std::array<std::string, kCharacteristics * 4>& abilityValueNames() {
  static const auto names = [] {
    std::array<std::string, kCharacteristics * 4> out;
    for (int c = 0; c < kCharacteristics; ++c)
      for (int j = 0; j < 4; ++j)
        out[static_cast<std::size_t>(c * 4 + j)] =
            std::string(kCharacteristicNames[static_cast<std::size_t>(c)]) + " " +
            kDiceEntryNames[j] + " (value " + std::to_string(c * 4 + j + 1) +
            " of 28 after \"abi:\")";
    return out;
  }();
  return names;
}

// The loader's steps read through a reader that holds its failure: each
// returns false once the record has failed, and the load stops there.

// The rows of a table as read, for the key line after them: when a row read
// the next key line as one of its values, or lines are left where the key
// line belongs, the count does not match the rows, and the message says so
// in the author's terms: "arm:" says 3 weapons; 2 weapon lines follow.
struct TableRows {
  std::string_view countKey;  // the key line of the count: "arm:"
  const char* one;            // what a row is: "weapon"
  const char* many;           // "weapons"
  const char* lines;          // what a row is written as: "weapon line"
  int said = 0;               // the count
  std::uint32_t countLine = 0;
  bool oneValueRows = false;  // a row is one value: values left on a line are more rows
  std::uint32_t keyLine = 0;  // the first key line a row read as a value, or 0
  int rowsBefore = 0;         // the rows whole before it

  // After row `row` (from 0) is read.
  void read(CreatureReader& in, int row) {
    if (keyLine != 0) return;
    keyLine = in.takeSwallowedKeyLine();
    rowsBefore = row;
  }
  std::string says() const {
    return quoted(countKey) + " (line " + std::to_string(countLine) + ") says " +
           std::to_string(said) + " " + (said == 1 ? one : many);
  }
  // The message when a row read a key line.
  std::string fewerRows() const {
    return says() + "; " + std::to_string(rowsBefore) + " " + lines +
           (rowsBefore == 1 ? " follows" : "s follow") + " before the key line at line " +
           std::to_string(keyLine) + ", which was read as " + one + " " +
           std::to_string(rowsBefore + 1) + ": make the count " + std::to_string(rowsBefore) +
           " or add the missing " + (said - rowsBefore == 1 ? "one" : "ones");
  }
};

// What a found line has that makes it a misspelt key line rather than a row:
// four bytes, the last a colon or a semicolon.
bool looksLikeKeyLine(std::string_view f) {
  return f.size() == 4 && (f.back() == ':' || f.back() == ';');
}

// Reads a line that must be exactly `key`; anything else is a damaged record.
// `after`: the table read just before it, if any.
bool expectKeyLine(CreatureReader& in, std::string_view key, const TableRows* after = nullptr) {
  std::uint32_t line = in.line();
  const bool fromLineStart = in.atLineStart();
  bool cut = false;
  std::string found = in.readWholeLine(kMaxKeptText, &cut, keyLineName(key));
  if (in.failed()) return false;
  std::uint32_t swallowed = in.takeSwallowedKeyLine();
  if (found == key && !cut) return true;

  std::string detail = "expected the key line " + quoted(key) + ", found " + quoteForMessage(found);
  std::string_view f = found;
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  while (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  if (f == key) {
    detail += "; a key line holds its four bytes and nothing else, not even blanks";
  } else if (found.find('\n') != std::string::npos) {
    detail += "; the lines end with LF alone, which does not end a line (CR LF does)";
  } else if (after != nullptr && after->keyLine != 0) {
    in.fail(CreatureFileError::Kind::Damaged, after->keyLine, after->fewerRows());
    return false;
  } else if (after != nullptr && swallowed == 0 && !f.empty() && !looksLikeKeyLine(f) &&
             (fromLineStart || after->oneValueRows)) {
    detail = after->says() + ", but more " + after->lines + "s follow: " + quoteForMessage(found) +
             " (line " + std::to_string(line) + ") stands where the key line " + quoted(key) +
             " belongs: make the count match the " + after->lines + "s";
  }
  if (swallowed != 0)
    detail += "; the key line at line " + std::to_string(swallowed) +
              " was read as a value, so a value is missing before it";
  in.fail(CreatureFileError::Kind::Damaged, line, std::move(detail));
  return false;
}

// Reads a count and rejects it when it would overrun its table of `size`.
bool readCount(CreatureReader& in, const char* what, int size, float& count) {
  count = in.readNumber(what);
  if (in.failed()) return false;
  if (loopCount(count) <= size) return true;
  in.fail(CreatureFileError::Kind::Damaged, in.valueLine(),
          std::string(what) + " " + numberForMessage(count) + " is above " + std::to_string(size) +
              ", the size of its table");
  return false;
}

bool readAbilities(CreatureReader& in, CreatureTemplate& out) {
  if (!expectKeyLine(in, "abi:")) return false;
  for (int c = 0; c < kCharacteristics; ++c) {
    for (int j = 0; j < 4; ++j) {
      const std::string& what = abilityValueNames()[static_cast<std::size_t>(c * 4 + j)];
      float v = in.readNumber(what);
      if (in.failed()) return false;
      if (j == 0 && v > kMaxDice) {
        in.fail(CreatureFileError::Kind::Damaged, in.valueLine(),
                what + " " + numberForMessage(v) + " is above " + numberForMessage(kMaxDice));
        return false;
      }
      out.abilityDice[c][j] = v;
    }
  }
  return true;
}

bool readMovement(CreatureReader& in, CreatureTemplate& out) {
  if (!expectKeyLine(in, "mov:")) return false;
  out.moveText[0] = in.readText("movement 1");
  out.moveText[1] = in.readText("movement 2");
  return !in.failed();
}

// `rows`: set to the armour values read, for the key line after them.
bool readBody(CreatureReader& in, const BuiltInTables& tables, CreatureTemplate& out,
              TableRows& rows) {
  if (!expectKeyLine(in, "typ:")) return false;
  out.bodyType = in.readNumber("the body type");
  if (in.failed()) return false;
  float t = out.bodyType;
  if (!(t >= 1 && t <= kBodyTypes && t == std::floor(t))) {
    in.fail(CreatureFileError::Kind::Damaged, in.valueLine(),
            "the body type " + numberForMessage(t) + " is not a whole number from 1 to 27");
    return false;
  }
  in.readNumber("the second value after \"typ:\"");  // read and dropped

  if (!expectKeyLine(in, "ap1:") ||
      !readCount(in, "the number of hit locations", kMaxLocations, out.locationCount))
    return false;
  const std::uint32_t countLine = in.valueLine();
  int bodyRows = tables.rowCount(static_cast<int>(t));
  int n = loopCount(out.locationCount);
  if (n > bodyRows) {
    in.fail(CreatureFileError::Kind::Damaged, in.valueLine(),
            "the number of hit locations " + numberForMessage(out.locationCount) +
                " is above the " + std::to_string(bodyRows) + " rows of body type " +
                numberForMessage(t));
    return false;
  }

  if (!expectKeyLine(in, "ap2:")) return false;
  rows = {"ap1:", "hit location", "hit locations", "armour value", n, countLine, true};
  for (int r = 0; r < n; ++r) {
    out.locationArmour[r] = in.readNumber({"the armour of location", r + 1, n});
    rows.read(in, r);
  }
  return !in.failed();
}

// The head of a table: its key line, its count (at most `size`) and the key
// line of its rows.
// `before`: the rows read before the table's key line. `countLine` is set to
// the line of the count.
bool readTableHead(CreatureReader& in, std::string_view key, const char* what, int size,
                   float& count, std::string_view rowsKey, const TableRows* before,
                   std::uint32_t& countLine) {
  if (!expectKeyLine(in, key, before) || !readCount(in, what, size, count)) return false;
  countLine = in.valueLine();
  return expectKeyLine(in, rowsKey);
}

// `rows`: the rows read before "arm:", then the weapon rows read.
bool readWeapons(CreatureReader& in, CreatureTemplate& out, TableRows& rows) {
  std::uint32_t countLine = 0;
  if (!readTableHead(in, "arm:", "the number of weapons", kMaxWeapons, out.weaponCount,
                     "ar2:", &rows, countLine))
    return false;
  int n = loopCount(out.weaponCount);
  rows = {"arm:", "weapon", "weapons", "weapon line", n, countLine};
  for (int i = 0; i < n; ++i) {
    WeaponRow& w = out.weapons[i];
    w.weaponName = in.readText({"the name of weapon", i + 1, n});
    w.weaponDamage = in.readText({"the damage of weapon", i + 1, n});
    w.weaponAttack = in.readNumber({"the attack % of weapon", i + 1, n});
    w.weaponParry = in.readNumber({"the parry % of weapon", i + 1, n});
    w.weaponArmour = in.readNumber({"the armour points of weapon", i + 1, n});
    w.weaponStrikeRank = in.readNumber({"the strike-rank term of weapon", i + 1, n});
    rows.read(in, i);
  }
  return !in.failed();
}

// `rows`: the weapon rows, then the skill rows read.
bool readSkills(CreatureReader& in, CreatureTemplate& out, TableRows& rows) {
  std::uint32_t countLine = 0;
  if (!readTableHead(in, "skl:", "the number of skills", kMaxSkills, out.skillCount, "sk%:", &rows,
                     countLine))
    return false;
  int n = loopCount(out.skillCount);
  rows = {"skl:", "skill", "skills", "skill line", n, countLine};
  for (int i = 0; i < n; ++i) {
    SkillRow& s = out.skills[i];
    const ValueName number("the skill number of skill", i + 1, n);
    s.skillNumber = in.readNumber(number);
    if (in.failed()) return false;
    rows.read(in, i);
    if (rows.keyLine != 0) {
      in.fail(CreatureFileError::Kind::Damaged, rows.keyLine, rows.fewerRows());
      return false;
    }
    float k = roundHalfEven(s.skillNumber);
    if (!(k >= 1 && k <= kSkills)) {
      in.fail(
          CreatureFileError::Kind::Damaged, in.valueLine(),
          number.str() + " is " + numberForMessage(s.skillNumber) + ", not a skill from 1 to 35");
      return false;
    }
    s.skillPercent = in.readNumber({"the percentage of skill", i + 1, n});
    rows.read(in, i);
  }
  return !in.failed();
}

// `rows`: the skill rows read before "dat:".
bool readNotes(CreatureReader& in, CreatureTemplate& out, const TableRows& rows) {
  if (!expectKeyLine(in, "dat:", &rows) ||
      !readCount(in, "the number of description lines", kMaxNotes, out.noteCount))
    return false;
  int n = loopCount(out.noteCount);
  for (int i = 0; i < n; ++i)
    out.noteLine[i] = in.readWholeLine(kMaxKeptText, nullptr, {"description line", i + 1, n});
  return !in.failed();
}

}  // namespace

namespace {

// A scan ends at its file's first failure.
void throwIfFailed(CreatureReader& in) {
  if (auto failure = in.takeFailure()) throw std::move(*failure);
}

CreatureIndex scan(CreatureReader& in, std::uint32_t* extraNameLine) {
  CreatureIndex index;
  index.creatureFileName = in.file();
  while (!in.atEnd()) {
    std::uint32_t line = in.line();
    // Only "nam:" matters here.
    if (!in.readLineIs("nam:")) continue;
    if (index.count() == kMaxCreatures) {
      *extraNameLine = line;  // only read on this far when asked to
      break;
    }
    CreatureEntry entry;
    entry.creatureName = in.readWholeLine(
        kMaxKeptText, nullptr, {"the creature's name line after \"nam:\" (line", line, 0, ")"});
    if (in.failed()) break;
    entry.creatureOffset = in.offset();
    entry.line = in.line();
    index.entries.push_back(std::move(entry));
    // The list holds 99 creatures; the scan stops after the 99th.
    if (index.count() == kMaxCreatures && extraNameLine == nullptr) break;
  }
  throwIfFailed(in);
  return index;
}

}  // namespace

CreatureIndex scanCreatureHeaders(const ByteSource& source) {
  CreatureReader in(source);
  return scan(in, nullptr);
}

WholeFileScan scanWholeCreatureFile(const ByteSource& source, ByteWatcher& watcher) {
  WholeFileScan whole;
  CreatureReader in(source);
  in.watch(watcher);
  whole.index = scan(in, &whole.extraNameLine);
  in.readToEnd();
  throwIfFailed(in);
  return whole;
}

namespace {

std::optional<CreatureFileError> loadRecord(const ByteSource& source, const CreatureIndex& index,
                                            int chosenCreature, const BuiltInTables& tables,
                                            CreatureTemplate& out, ValueWatcher* watcher,
                                            RecordEnd* end) {
  if (chosenCreature < 1 || chosenCreature > index.count())
    throw std::out_of_range("loadCreatureTemplate: no creature " + std::to_string(chosenCreature));
  const CreatureEntry& entry = index.entry(chosenCreature);
  CreatureReader in(source, entry.creatureOffset, entry.line);
  in.setCreature(entry.creatureName);
  if (watcher != nullptr) in.watchValues(*watcher);

  TableRows rows{};
  const bool loaded = readAbilities(in, out) && readMovement(in, out) &&
                      readBody(in, tables, out, rows) && readWeapons(in, out, rows) &&
                      readSkills(in, out, rows) && readNotes(in, out, rows);
  if (!loaded) return in.takeFailure();
  if (end != nullptr) *end = {in.offset(), in.line()};
  return std::nullopt;
}

}  // namespace

void loadCreatureTemplate(const ByteSource& source, const CreatureIndex& index, int chosenCreature,
                          const BuiltInTables& tables, CreatureTemplate& out) {
  if (auto failure = loadRecord(source, index, chosenCreature, tables, out, nullptr, nullptr))
    throw std::move(*failure);
}

std::optional<CreatureFileError> loadCreatureTemplate(
    const ByteSource& source, const CreatureIndex& index, int chosenCreature,
    const BuiltInTables& tables, CreatureTemplate& out, ValueWatcher& watcher, RecordEnd& end) {
  return loadRecord(source, index, chosenCreature, tables, out, &watcher, &end);
}

}  // namespace bestiaron
