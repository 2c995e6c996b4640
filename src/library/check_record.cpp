// `check` on one record. A record that loads is walked value by value in
// the order the loader read it (key line, values, key line, ...), so that
// every field is known with the line it came from.
#include "library/check_record.h"

#include <algorithm>
#include <optional>

#include "library/creature_file_error.h"
#include "library/damage_text.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron {

namespace {

using Value = RecordValues::Value;

// The room the list and the sheet give each text, in bytes (a full-width
// character takes two).
constexpr std::size_t kNameRoom = 62;
constexpr std::size_t kMoveRoom = 3;
constexpr std::size_t kWeaponNameRoom = 10;
constexpr std::size_t kDamageRoom = 7;
constexpr std::size_t kNoteRoom = 72;
// A description has at most 25 lines: more lines than that after a record
// are not one forgotten line of it.
constexpr int kLinesAfterLooked = kMaxNotes;

// A value as the file wrote it, its first 40 bytes; and what the sheet
// shows of a text, whole.
std::string quote(std::string_view bytes) { return quoteForMessage(bytes); }
std::string quoteWhole(std::string_view bytes) { return quoteForMessage(bytes, kMaxKeptText); }

CheckFinding warning(const LoadedRecord& record, std::uint32_t line, std::string text) {
  return {record.source.name(),      line, "warning: " + text,
          record.entry.creatureName, {},   CheckFinding::Severity::Warning};
}

// What kind of full-width character makes a number token no number.
enum class FullWidth { None, Comma, Digit, Other };

FullWidth fullWidthIn(std::string_view token) {
  FullWidth found = FullWidth::None;
  for (const sjis::Char& c : sjis::Chars(token)) {
    if (c.kind != sjis::CharKind::Pair) continue;
    const char32_t cp = c.codePoint;
    if (cp == U'，' || cp == U'、') return FullWidth::Comma;
    if (cp >= U'０' && cp <= U'９')
      found = FullWidth::Digit;
    else if (found == FullWidth::None && (cp == U'．' || cp == U'－' || cp == U'＋' || cp == U'　'))
      found = FullWidth::Other;
  }
  return found;
}

// A number value that is no number, and what most likely made it one: "the
// attack % of weapon 2 of 2 reads "毒", text where a number belongs: ...".
// `before` is the value read just before it.
std::string notANumber(const Value& v, const Value* before) {
  std::string text = v.what.str() + " reads " + quote(v.bytes);
  switch (fullWidthIn(v.bytes)) {
    case FullWidth::Comma:
      return text + ": a full-width comma does not separate values; write \",\"";
    case FullWidth::Digit:
      return text + ": full-width digits are no number; write the digits 0 to 9";
    case FullWidth::Other:
      return text + ": write numbers in half-width characters (0 to 9, \"-\", \".\")";
    case FullWidth::None:
      break;
  }
  text += ", text where a number belongs";
  if (before != nullptr && before->kind == ReadValue::Kind::Text && !before->quoted) {
    text += ": a comma inside a text needs double quotes; the text before it, " +
            quote(before->bytes) + ", began on line " + std::to_string(before->line);
    if (before->line == v.line)
      text += " (write \"" + std::string(before->bytes) + "," + std::string(v.bytes) +
              "\" if they are one text)";
  }
  return text;
}

// The first number value of the record that is no number, leaving out key
// lines read as values (the loader's message explains those).
std::optional<std::size_t> firstNotANumber(const std::vector<Value>& values, std::size_t from = 0) {
  for (std::size_t i = from; i < values.size(); ++i) {
    const Value& v = values[i];
    if (v.kind == ReadValue::Kind::Number && !v.wholeNumber && !isKeyLine(v.bytes)) return i;
  }
  return std::nullopt;
}

std::string rangeText(int from, int to) {
  return from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
}

// The fields of a loaded record that `check` looks at, with their values.
struct Fields {
  const Value* locationCount = nullptr;
  std::vector<std::pair<const Value*, std::size_t>> texts;  // a text and its room
  std::vector<const Value*> damages;                        // among the texts
  std::vector<const Value*> notes;
};

// Walks the values in the loader's order; empty when they do not have its
// shape (which a record that loaded always has).
std::optional<Fields> fieldsOf(const std::vector<Value>& values, const CreatureTemplate& t) {
  Fields f;
  f.texts.reserve(2 + 2 * kMaxWeapons);
  f.notes.reserve(kMaxNotes);
  std::size_t i = 0;
  auto next = [&]() -> const Value* { return i < values.size() ? &values[i++] : nullptr; };
  auto skip = [&](int n) { i += static_cast<std::size_t>(n); };
  skip(1 + 28 + 1);  // abi: and its values, mov:
  for (int k = 0; k < 2; ++k) f.texts.push_back({next(), kMoveRoom});
  skip(1 + 2 + 1);  // typ: and its two values, ap1:
  f.locationCount = next();
  skip(1 + loopCount(t.locationCount) + 1 + 1 + 1);  // ap2: and its values, arm:, count, ar2:
  for (int w = 0; w < loopCount(t.weaponCount); ++w) {
    f.texts.push_back({next(), kWeaponNameRoom});
    f.texts.push_back({next(), kDamageRoom});
    f.damages.push_back(f.texts.back().first);
    skip(4);
  }
  skip(1 + 1 + 1 + 2 * loopCount(t.skillCount) + 1 + 1);  // skl:, count, sk%:, rows, dat:, count
  for (int d = 0; d < loopCount(t.noteCount); ++d) f.notes.push_back(next());
  if (i != values.size() || f.locationCount == nullptr) return std::nullopt;
  for (const auto& [v, room] : f.texts)
    if (v == nullptr || v->kind != ReadValue::Kind::Text) return std::nullopt;
  for (const Value* v : f.notes)
    if (v == nullptr || v->kind != ReadValue::Kind::WholeLine) return std::nullopt;
  return f;
}

// `isDamage`: the text is a damage, and what the sheet shows of it is
// judged as one.
void warnAboutCutText(const LoadedRecord& record, std::uint32_t line, const ValueName& what,
                      std::string_view text, std::size_t room, std::vector<CheckFinding>& out,
                      bool isDamage = false) {
  if (text.size() <= room) return;
  const std::string_view shown = sjis::cut(text, room);
  std::string message = what.str() + " " + quote(text) + " is " + std::to_string(text.size()) +
                        " bytes, more than the " + std::to_string(room) +
                        " the sheet has room for: it shows " + quoteWhole(shown);
  if (isDamage)
    message +=
        isDamageText(shown) ? ", another damage than the one written" : ", which is no damage text";
  out.push_back(warning(record, line, message));
}

// A damage text that fits but is none of its forms: a slip such as "1d6+"
// or "2x6", shown at the table as typed.
void warnAboutDamageText(const LoadedRecord& record, const Value& damage,
                         std::vector<CheckFinding>& out) {
  if (damage.bytes.size() > kDamageRoom || isDamageText(damage.bytes)) return;
  out.push_back(warning(
      record, damage.line,
      damage.what.str() + " reads " + quote(damage.bytes) +
          ", which is no damage text: write dice (2d6+1, 1d8-1), dice, a comma and an effect "
          "in double quotes for the comma (\"1d6," +
          sjis::lit("毒") + "\", quotes included), an effect alone (" + sjis::lit("捕獲") +
          ") or - for none; docs/creature-files.md lists the effects"));
}

void warnAboutMissingLocations(const LoadedRecord& record, const Value& countValue,
                               const BuiltInTables& tables, std::vector<CheckFinding>& out) {
  const int body = static_cast<int>(record.creature.bodyType);
  const int rows = tables.rowCount(body);
  const int given = loopCount(record.creature.locationCount);
  if (given >= rows) return;
  const auto& table = tables.hitLocation[static_cast<std::size_t>(body)];
  const HitLocationRow& firstMissing = table[static_cast<std::size_t>(given + 1)];
  std::string missing;
  for (int r = given + 1; r <= rows; ++r) {
    if (!missing.empty()) missing += ", ";
    missing += table[static_cast<std::size_t>(r)].name;
  }
  out.push_back(warning(
      record, countValue.line,
      std::to_string(given) + " hit location(s), but body type " + std::to_string(body) + " has " +
          std::to_string(rows) + ": a d20 roll of " + rangeText(firstMissing.meleeRange.from, 20) +
          " in melee or " + rangeText(firstMissing.missileRange.from, 20) +
          " for missiles hits no location (" + missing + " missing); give \"ap1:\" " +
          std::to_string(rows) + " and " + std::to_string(rows) + " armour values after \"ap2:\""));
}

void warnAboutNumbers(const LoadedRecord& record, std::vector<CheckFinding>& out) {
  const auto& values = record.values.values();
  const auto first = firstNotANumber(values);
  if (!first) return;
  int others = 0;
  for (auto i = firstNotANumber(values, *first + 1); i; i = firstNotANumber(values, *i + 1))
    ++others;
  const Value& v = values[*first];
  std::string text = notANumber(v, *first > 0 ? &values[*first - 1] : nullptr) + "; it reads as " +
                     numberForMessage(v.number);
  if (others > 0) text += " (and " + std::to_string(others) + " more such value(s))";
  out.push_back(warning(record, v.line, text));
}

// True when it warned: the description then runs into what follows it.
bool warnAboutKeyLinesInDescription(const LoadedRecord& record, const Fields& fields,
                                    std::vector<CheckFinding>& out) {
  const std::size_t said = fields.notes.size();
  for (std::size_t k = 0; k < said; ++k) {
    const Value* note = fields.notes[k];
    if (!isKeyLine(note->bytes)) continue;
    out.push_back(warning(record, note->line,
                          "\"dat:\" says " + std::to_string(said) + " description lines; " +
                              std::to_string(k) + (k == 1 ? " follows" : " follow") +
                              " before a key line: " + note->what.str() + " reads " +
                              quote(note->bytes) +
                              ", a key line: the count after \"dat:\" may be larger than the "
                              "description has lines"));
    return true;
  }
  return false;
}

// Lines right after the record's last description line, before an empty
// line, a note ("#...") or a key line, read as its forgotten lines.
void warnAboutLinesAfter(const LoadedRecord& record, const Fields& fields,
                         std::vector<CheckFinding>& out) {
  std::uint32_t firstLine = 0;
  std::string firstText;
  int count = 0;
  try {
    CreatureReader after(record.source, record.end.offset, record.end.line);
    while (count < kLinesAfterLooked && !after.atEnd()) {
      const std::uint32_t line = after.line();
      bool cut = false;
      std::string text = after.readWholeLine(kMaxKeptText, &cut, "a line");
      const std::size_t start = text.find_first_not_of(" \t");
      if (start == std::string::npos || text[start] == '#') break;
      const std::string_view head = std::string_view(text).substr(start, 4);
      if (isKeyLine(head) || (head.size() == 4 && (head[0] | 0x20) == 'n' &&
                              (head[1] | 0x20) == 'a' && (head[2] | 0x20) == 'm'))
        break;
      if (count++ == 0) {
        firstLine = line;
        firstText = std::move(text);
      }
    }
  } catch (const CreatureFileError&) {
    return;  // the file changed under us: the load's own verdict stands
  }
  if (count == 0) return;
  const int notes = static_cast<int>(fields.notes.size());
  std::string text = "\"dat:\" says " + std::to_string(notes) + " description line" +
                     (notes == 1 ? "" : "s") + ", but more follow: line " +
                     std::to_string(firstLine) + " " + quote(firstText);
  if (count > 1) text += " and the " + std::to_string(count - 1) + " line(s) after it";
  text += " follow the last of the " + std::to_string(notes) +
          " description line(s) and are not read: to show them, make the count after \"dat:\" " +
          std::to_string(notes + count) +
          "; to keep them as notes, leave an empty line before them";
  out.push_back(warning(record, firstLine, text));
}

}  // namespace

// Room for the values of a usual record and their bytes.
RecordValues::RecordValues() {
  values_.reserve(160);
  bytes_.reserve(4096);
}

void RecordValues::read(const ReadValue& v) {
  const char* const store = bytes_.data();
  bytes_.append(v.bytes);
  if (bytes_.data() != store) {
    // The store moved: the values kept view it again.
    std::size_t at = 0;
    for (Value& kept : values_) {
      kept.bytes = std::string_view(bytes_).substr(at, kept.bytes.size());
      at += kept.bytes.size();
    }
  }
  values_.push_back(v);
  values_.back().bytes = std::string_view(bytes_).substr(bytes_.size() - v.bytes.size());
}

void warnAboutRecord(const LoadedRecord& record, const BuiltInTables& tables,
                     std::vector<CheckFinding>& out) {
  const CreatureEntry& entry = record.entry;
  // The name line is the line before "abi:".
  warnAboutCutText(record, entry.line - 1, "the name", entry.creatureName, kNameRoom, out);
  const auto fields = fieldsOf(record.values.values(), record.creature);
  if (!fields) return;
  for (const auto& [v, room] : fields->texts) {
    const bool isDamage =
        std::find(fields->damages.begin(), fields->damages.end(), v) != fields->damages.end();
    warnAboutCutText(record, v->line, v->what, v->bytes, room, out, isDamage);
    if (isDamage) warnAboutDamageText(record, *v, out);
  }
  for (const Value* note : fields->notes)
    warnAboutCutText(record, note->line, note->what, note->bytes, kNoteRoom, out);
  warnAboutMissingLocations(record, *fields->locationCount, tables, out);
  warnAboutNumbers(record, out);
  if (!warnAboutKeyLinesInDescription(record, *fields, out))
    warnAboutLinesAfter(record, *fields, out);
}

std::string hintForFailedRecord(const RecordValues& values) {
  const auto& v = values.values();
  const auto first = firstNotANumber(v);
  if (!first) return {};
  return "line " + std::to_string(v[*first].line) + ": " +
         notANumber(v[*first], *first > 0 ? &v[*first - 1] : nullptr);
}

}  // namespace bestiaron
