// The readers of the roster outputs.
#include "support/roster_readers.h"

#include <gtest/gtest.h>
#include <wchar.h>

#include <clocale>
#include <mutex>

#include "text/codec.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron::testing {

namespace {

// Whether glibc calls it one column while Shift-JIS gives it two bytes: the
// East Asian ambiguous characters of the creature files' character set.
bool ambiguous(char32_t cp) {
  std::string utf8;
  bestiaron::utf8::append(utf8, cp);
  const auto sj = sjis::fromUtf8(utf8);
  return sj && sj->size() == 2 &&
         sjis::isAmbiguousWidth(static_cast<unsigned char>((*sj)[0]),
                                static_cast<unsigned char>((*sj)[1]));
}

// wcwidth answers by the process's LC_CTYPE, and the "C" locale a program starts with covers no
// kana or kanji. The first call sets a UTF-8 one, for the whole process, and leaves it set.
int columnsOf(char32_t cp, int ambiguousWidth) {
  static std::once_flag locale;
  std::call_once(locale, [] { std::setlocale(LC_CTYPE, "C.UTF-8"); });
  // Asked before wcwidth, which would say 1 whatever width the caller chose. ASCII skips the
  // conversion, since it is never two bytes in Shift-JIS.
  if (cp >= 0x80 && ambiguous(cp)) return ambiguousWidth;
  const int w = ::wcwidth(static_cast<wchar_t>(cp));
  EXPECT_GE(w, 0) << "a character a terminal cannot show: U+" << std::hex
                  << static_cast<unsigned>(cp);
  return w < 0 ? 1 : w;
}

// Drops each escaping backslash and keeps the character after it, so "a\|b" becomes "a|b". A
// backslash that ends the cell has nothing to escape and stays. Then spaces are trimmed, but no
// other blanks.
std::string unescapeMarkdown(std::string_view cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) ++i;
    out += cell[i];
  }
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The cells of a table row "| a | b |".
std::vector<std::string> cellsOf(std::string_view row) {
  std::vector<std::string> cells;
  EXPECT_TRUE(row.size() >= 2 && row.front() == '|' && row.back() == '|') << row;
  // Starts behind the leading pipe, so that each later unescaped pipe closes a cell: in "| a | b
  // |" the pipes at 4 and 8 cut out " a " and " b ". Text after the last pipe gives no cell.
  std::size_t start = 1;
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\') {
      ++i;
    } else if (row[i] == '|') {
      cells.push_back(unescapeMarkdown(row.substr(start, i - start)));
      start = i + 1;
    }
  }
  return cells;
}

}  // namespace

// Each round of the outer loop reads one field and the separator behind it: a comma goes on with
// the record, anything else ends it. An empty line gives a record of one empty field.
std::vector<std::vector<std::string>> readCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      // Between the quotes, commas and line breaks are plain data. A doubled quote adds one quote
      // and the loop goes on; a single one ends the field and leaves i just behind it. So "a""b"
      // reads as a"b.
      for (++i;; ++i) {
        if (i >= text.size()) {
          ADD_FAILURE() << "a quoted field that does not end";
          return records;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        EXPECT_NE(text[i], '"') << "a quote inside a field that is not quoted";
        field += text[i++];
      }
    }
    record.push_back(std::move(field));
    field.clear();
    if (i < text.size() && text[i] == ',') {
      ++i;
    } else {
      // At the end of the text, compare sees an empty rest and differs, so a last row without CR
      // LF fails the test but is still returned.
      EXPECT_EQ(text.compare(i, 2, "\r\n"), 0) << "a row that does not end in CR LF";
      // Moves on whatever stood there. Without this a lone LF would be met again and again as an
      // empty field.
      i += 2;
      records.push_back(std::move(record));
      record.clear();
    }
  }
  return records;
}

std::vector<MarkdownTable> readMarkdownTables(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, nl; start < text.size(); start = nl + 1) {
    nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(start, nl - start));
  }
  std::vector<MarkdownTable> tables;
  std::string heading;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The heading holds until the next such line: two tables under one heading both carry it, and
    // a table before any heading has an empty one.
    if (lines[i].rfind("### ", 0) == 0) {
      heading = unescapeMarkdown(std::string_view(lines[i]).substr(4));
      continue;
    }
    if (lines[i].empty() || lines[i][0] != '|') continue;
    MarkdownTable t;
    t.heading = heading;
    t.header = cellsOf(lines[i]);
    EXPECT_LT(i + 1, lines.size());
    if (i + 1 >= lines.size()) break;
    // From here i stands on the last line taken: the delimiter row now, then each body row. The
    // outer loop's own step then lands on the first line behind the table.
    t.alignment = cellsOf(lines[++i]);
    EXPECT_EQ(t.alignment.size(), t.header.size());
    for (const std::string& a : t.alignment)
      EXPECT_TRUE(a.find_first_not_of("-:") == std::string::npos && a.find('-') != a.npos) << a;
    while (i + 1 < lines.size() && !lines[i + 1].empty() && lines[i + 1][0] == '|') {
      t.rows.push_back(cellsOf(lines[++i]));
      EXPECT_EQ(t.rows.back().size(), t.header.size()) << lines[i];
    }
    tables.push_back(std::move(t));
  }
  return tables;
}

int terminalWidth(std::string_view line, int ambiguousWidth) {
  int width = 0;
  for (std::size_t i = 0; i < line.size();) {
    // decode moves i past what it read, which is why the loop has no step of its own. Bytes that
    // are not UTF-8 fail the test and add no columns.
    const long cp = bestiaron::utf8::decode(line, i);
    EXPECT_GE(cp, 0) << "not UTF-8: " << line;
    if (cp >= 0) width += columnsOf(static_cast<char32_t>(cp), ambiguousWidth);
  }
  return width;
}

// Columns count from 0, and end is the one behind the word: "ab  c" gives ab from 0 to 2 and c
// from 4 to 5. Only the ASCII space parts words; an ideographic space belongs to the word it
// stands in.
std::vector<Word> wordsOf(std::string_view line, int ambiguousWidth) {
  std::vector<Word> words;
  int column = 0;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t from = i;
    const long cp = bestiaron::utf8::decode(line, i);
    if (cp == ' ') {
      inWord = false;
      ++column;
      continue;
    }
    if (!inWord) words.push_back({"", column, column});
    inWord = true;
    words.back().text.append(line.substr(from, i - from));
    // Undecodable bytes count as "?", one column, and do not fail the test here, unlike in
    // terminalWidth.
    column += columnsOf(static_cast<char32_t>(cp < 0 ? '?' : cp), ambiguousWidth);
    words.back().end = column;
  }
  return words;
}

std::map<std::string, std::string> csvValuesOf(const nlohmann::ordered_json& j) {
  std::map<std::string, std::string> v;
  // dump() would put quotes round a string and write null as a word, so both are handled before
  // it.
  auto text = [](const nlohmann::ordered_json& x) {
    return x.is_string() ? x.get<std::string>() : x.is_null() ? std::string() : x.dump();
  };
  for (const char* k : {"seed", "index", "kind", "kindIndex", "category", "id", "name",
                        "magicPoints", "fatiguePoints", "hitPoints", "dexStrikeRank",
                        "baseStrikeRank", "damageBonus", "chaosRoll"})
    v[k] = text(j[k]);
  for (const auto& [name, value] : j["characteristics"].items()) v[name] = text(value);
  v["move1"] = text(j["move"][0]);
  v["move2"] = text(j["move"][1]);
  // k counts from 0 and the columns from 1: ("weapon", 1, "Attack") gives weapon2Attack.
  auto numbered = [](const char* group, std::size_t k, const char* part) {
    return std::string(group) + std::to_string(k + 1) + part;
  };
  const nlohmann::ordered_json& locations = j["hitLocations"];
  for (std::size_t k = 0; k < locations.size(); ++k) {
    const nlohmann::ordered_json& l = locations[k];
    // The JSON line keeps the sheet's padding ("右  脚"); CSV gives "右脚".
    std::string name = text(l["name"]);
    for (const std::string blank : {" ", "\u3000"})
      for (std::size_t at; (at = name.find(blank)) != std::string::npos;)
        name.erase(at, blank.size());
    v[numbered("location", k, "Name")] = name;
    v[numbered("location", k, "Melee")] = text(l["melee"]);
    v[numbered("location", k, "Missile")] = text(l["missile"]);
    // A range that is not an array has no ends to index; its From and To columns are still set, to
    // empty strings.
    const bool melee = l["meleeRange"].is_array(), missile = l["missileRange"].is_array();
    v[numbered("location", k, "MeleeFrom")] = melee ? text(l["meleeRange"][0]) : "";
    v[numbered("location", k, "MeleeTo")] = melee ? text(l["meleeRange"][1]) : "";
    v[numbered("location", k, "MissileFrom")] = missile ? text(l["missileRange"][0]) : "";
    v[numbered("location", k, "MissileTo")] = missile ? text(l["missileRange"][1]) : "";
    v[numbered("location", k, "Armour")] = text(l["armour"]);
    v[numbered("location", k, "HitPoints")] = text(l["hitPoints"]);
  }
  for (std::size_t k = 0; k < j["categoryModifiers"].size(); ++k) {
    v[numbered("categoryModifier", k, "Name")] = text(j["categoryModifiers"][k]["name"]);
    v[numbered("categoryModifier", k, "")] = text(j["categoryModifiers"][k]["value"]);
  }
  for (std::size_t k = 0; k < j["skills"].size(); ++k)
    for (const auto& [part, key] :
         {std::pair{"Number", "number"}, {"Name", "name"}, {"Value", "value"}})
      v[numbered("skill", k, part)] = text(j["skills"][k][key]);
  for (std::size_t k = 0; k < j["weapons"].size(); ++k)
    for (const auto& [part, key] : {std::pair{"Name", "name"},
                                    {"Damage", "damage"},
                                    {"StrikeRank", "strikeRank"},
                                    {"Attack", "attack"},
                                    {"Parry", "parry"},
                                    {"Armour", "armour"}})
      v[numbered("weapon", k, part)] = text(j["weapons"][k][key]);
  for (std::size_t k = 0; k < j["chaos"]["lines"].size(); ++k)
    v[numbered("chaosLine", k, "")] = text(j["chaos"]["lines"][k]);
  v["chaosBonusArmour"] = text(j["chaos"]["bonus"]["armour"]);
  // The other bonuses keep their JSON name unchanged behind chaosBonus. armour is left out because
  // its column has a capital A; it would otherwise appear again as chaosBonusarmour.
  for (const auto& [name, value] : j["chaos"]["bonus"].items())
    if (name != "armour") v["chaosBonus" + name] = text(value);
  for (std::size_t k = 0; k < j["description"].size(); ++k)
    v[numbered("description", k, "")] = text(j["description"][k]);
  return v;
}

}  // namespace bestiaron::testing
