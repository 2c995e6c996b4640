// The rosters of a roll read as a terminal shows them: every bundled creature
// fits 80 columns with its columns aligned, also where terminals draw
// characters of ambiguous width narrow; texts of creature files reach no
// output with a control byte, and Markdown and CSV keep their own
// characters escaped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "report/model/encounter.h"
#include "report/model/kind_report.h"
#include "report/render/chaos_short_form.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "report/render/skill_short_name.h"
#include "support/bundled_creatures.h"
#include "support/roster_readers.h"
#include "support/templates.h"
#include "text/codec.h"
#include "text/display_width.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

using sjis::lit;
using ::testing::HasSubstr;
using ::testing::Not;

std::string rendered(RollRenderer& renderer, const std::vector<EncounterGroup>& groups,
                     std::uint32_t seed = 1) {
  static const BuiltInTables tables = loadBuiltInTables();
  std::string out;
  rollEncounter(Encounter{seed, 0, groups}, tables, renderer, [&out](std::string_view block) {
    out += block;
    return true;
  });
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos;
       start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// The roster of one kind as it reads: its column names and each
// individual's lines.
struct KindBlock {
  std::vector<std::string> columnNames;
  std::vector<std::vector<std::string>> individuals;
};

// A line that starts with "#" begins the column names, one that starts with
// a number an individual; any other that is not indented is a title, and the
// indented lines continue what came before.
std::vector<KindBlock> kindBlocks(const std::string& table) {
  std::vector<KindBlock> kinds;
  bool names = false;
  for (const std::string& line : linesOf(table)) {
    const auto words = testing::wordsOf(line, 1);
    if (words.empty()) continue;
    const std::string& first = words[0].text;
    if (words[0].start < 4) {
      if (first == "#") {
        kinds.emplace_back();
        names = true;
      } else if (first.find_first_not_of("0123456789") == std::string::npos) {
        EXPECT_FALSE(kinds.empty()) << line;
        if (kinds.empty()) return kinds;
        kinds.back().individuals.emplace_back();
        names = false;
      } else {
        continue;  // the title
      }
    } else if (kinds.empty() || (!names && kinds.back().individuals.empty())) {
      ADD_FAILURE() << "a line that continues nothing: " << line;
      return kinds;
    }
    if (names)
      kinds.back().columnNames.push_back(line);
    else
      kinds.back().individuals.back().push_back(line);
  }
  return kinds;
}

// Under each column name its value: a number ends where its name ends, a
// text starts where its name starts; the chaos features, last, may take a
// line of their own.
void expectAligned(const std::string& table, int ambiguousWidth, const std::string& who) {
  static const std::set<std::string> kLeftAligned = {"武器", "damage", "混沌の諸相"};
  for (const KindBlock& kind : kindBlocks(table)) {
    for (const auto& lines : kind.individuals) {
      ASSERT_GE(lines.size(), kind.columnNames.size()) << who;
      for (std::size_t l = 0; l < kind.columnNames.size(); ++l) {
        const auto values = testing::wordsOf(lines[l], ambiguousWidth);
        for (const testing::Word& name : testing::wordsOf(kind.columnNames[l], ambiguousWidth)) {
          if (name.text == "混沌の諸相" && lines.size() > kind.columnNames.size()) continue;
          const bool left = kLeftAligned.count(name.text) > 0;
          const bool found = std::any_of(values.begin(), values.end(), [&](const auto& v) {
            return left ? v.start == name.start : v.end == name.end;
          });
          EXPECT_TRUE(found) << who << ": nothing under " << name.text << " (ambiguous width "
                             << ambiguousWidth << ")\n"
                             << kind.columnNames[l] << "\n"
                             << lines[l];
        }
      }
    }
  }
}

void expectFits(const std::string& table, const std::string& who) {
  for (const std::string& line : linesOf(table)) {
    EXPECT_LE(testing::terminalWidth(line, 2), RosterTableRenderer::kLineWidth) << who << ":\n"
                                                                                << line;
    EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << who << ": trailing blanks";
  }
}

TEST(RosterTable, EveryBundledCreatureFitsEightyColumnsAligned) {
  const auto& library = testing::bundledLibrary();
  ASSERT_GT(library.creatures.size(), 200u);
  for (const testing::BundledCreature& c : library.creatures) {
    for (const bool chaos : {true, false}) {
      RosterTableRenderer table;
      const std::string text = rendered(table, {{c.category, c.id, c.name, &c.tmpl, 40, chaos}},
                                        static_cast<std::uint32_t>(c.category * 100 + c.id));
      const std::string who = testing::who(c);
      expectFits(text, who);
      expectAligned(text, 1, who);
      expectAligned(text, 2, who);
    }
  }
}

// A creature whose texts have characters of ambiguous width (×, ○), and one
// with the most columns a creature can have: twelve locations, seven weapons.
std::vector<CreatureTemplate> awkwardTemplates() {
  std::vector<CreatureTemplate> out;
  CreatureTemplate t = testing::threeD6Template();
  t.weaponCount = 3;
  t.weapons[0] = {lit("前爪×２"), "1d6", 40, -1, -1, 2};
  t.weapons[1] = {lit("尾"), lit("1d4○"), 30, 20, -1, -1};
  t.weapons[2] = {lit("噛みつき"), "1d8", 50, -1, -1, 0};
  out.push_back(t);

  t = testing::threeD6Template();
  t.abilityDice[2] = {30, 6, 40, 1};  // SIZ up to 220: three digits
  t.bodyType = 13;
  t.locationCount = 12;
  t.locationArmour.fill(12);
  t.weaponCount = 7;
  for (int i = 0; i < 7; ++i)
    t.weapons[static_cast<std::size_t>(i)] = {
        lit("触手") + std::to_string(i + 1), "2d6+3", 95, 90, 4, static_cast<float>(i)};
  out.push_back(t);
  return out;
}

TEST(RosterTable, AmbiguousWidthsAndTheWidestCreatures) {
  for (const CreatureTemplate& t : awkwardTemplates()) {
    RosterTableRenderer table;
    const std::string text = rendered(table, {{1, 1, lit("試験体"), &t, 30, true}}, 7);
    expectFits(text, "awkward");
    expectAligned(text, 1, "awkward");
    expectAligned(text, 2, "awkward");
  }
}

TEST(RosterTable, SkillsGoUnderShortNamesThatTellThemApart) {
  static const BuiltInTables tables = loadBuiltInTables();
  std::set<std::string> seen;
  for (int n = 1; n <= kSkills; ++n) {
    const std::string shortName(skillShortName(static_cast<float>(n)));
    SCOPED_TRACE(skillNameOf(tables, static_cast<float>(n)));
    EXPECT_EQ(testing::terminalWidth(shortName, 2), 4);
    EXPECT_TRUE(seen.insert(shortName).second) << shortName;
  }
  EXPECT_EQ(skillShortName(36), "技能");  // a number that names no skill
  // Ten skills, the most a creature has, under their short names.
  CreatureTemplate t = testing::threeD6Template();
  t.skillCount = 10;
  for (int k = 0; k < 10; ++k)
    t.skills[static_cast<std::size_t>(k)] = {static_cast<float>(k + 25), 50};
  RosterTableRenderer table;
  const std::string text = rendered(table, {{1, 1, lit("試験体"), &t, 3, true}});
  expectFits(text, "ten skills");
  expectAligned(text, 1, "ten skills");
  expectAligned(text, 2, "ten skills");
  EXPECT_THAT(text, HasSubstr("聞耳"));
}

TEST(RosterTable, ALongNameIsCutToKeepItsTitleWithinEightyColumns) {
  // 255 bytes, the most a name takes: 127 full-width characters and an "x".
  std::string name;
  for (int i = 0; i < 127; ++i) name += "長";
  name += "x";
  const CreatureTemplate t = testing::threeD6Template();
  RosterTableRenderer table;
  const std::string text = rendered(table, {{3, 99, lit(name), &t, 1000, true}});
  expectFits(text, "long name");
  const std::string title = linesOf(text).front();
  EXPECT_THAT(title, HasSubstr("長長長... (3:99) 1000体  移動"));
  EXPECT_GE(testing::terminalWidth(title, 2), 79);
}

TEST(RosterTable, TwoKindsInOneTable) {
  const CreatureTemplate a = testing::threeD6Template();
  const CreatureTemplate b = awkwardTemplates()[1];
  RosterTableRenderer table;
  const std::string text =
      rendered(table, {{1, 2, lit("小鬼"), &a, 3, true}, {2, 7, lit("大蛸"), &b, 9, true}});
  const std::vector<std::string> lines = linesOf(text);
  EXPECT_EQ(lines.front(), "小鬼 (1:2) 3体  移動  /");
  EXPECT_THAT(text, HasSubstr("\n\n大蛸 (2:7) 9体  移動  /\n"));
  // Numbered across the roll, the numbers right-aligned to the widest.
  const auto kinds = kindBlocks(text);
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0].individuals[0][0].substr(0, 3), " 1 ");
  EXPECT_EQ(kinds[1].individuals[0][0].substr(0, 3), " 4 ");
  EXPECT_EQ(kinds[1].individuals[8][0].substr(0, 3), "12 ");
  expectAligned(text, 2, "two kinds");
}

// Texts of a creature file with bytes no output may carry and characters of
// Markdown and CSV.
CreatureTemplate unruly() {
  CreatureTemplate t = testing::threeD6Template();
  t.moveText = {"3\x1b[2J", "|6|"};
  t.weaponCount = 2;
  t.weapons[0] = {"a|b*c_d", "1d6,\"x\"", 40, -1, -1, 2};
  t.weapons[1] = {std::string("\x07\x0d\x0a") + "\x82", "\x1b]0;x\x07", 30, 20, -1, -1};
  t.noteCount = 2;
  t.noteLine[0] = "  \"quoted\", and more ";
  t.noteLine[1] =
      "\x01line\x0d\x0a"
      "end";
  return t;
}

bool hasControlByte(const std::string& text, std::string_view allowed) {
  return std::any_of(text.begin(), text.end(), [&](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 || b == 0x7F) && allowed.find(c) == std::string_view::npos;
  });
}

TEST(Rosters, CreatureTextsCarryNoControlBytesAndAreEscaped) {
  const CreatureTemplate t = unruly();
  const std::vector<EncounterGroup> groups = {{1, 1, "\x1b[31m" + lit("赤") + "|#", &t, 3, true}};
  RosterTableRenderer table;
  RosterMarkdownRenderer markdown;
  RosterCsvRenderer csv;
  const std::string tableText = rendered(table, groups);
  const std::string markdownText = rendered(markdown, groups);
  const std::string csvText = rendered(csv, groups);
  EXPECT_FALSE(hasControlByte(tableText, "\n")) << tableText;
  EXPECT_FALSE(hasControlByte(markdownText, "\n")) << markdownText;
  EXPECT_FALSE(hasControlByte(csvText, "\r\n")) << csvText;
  EXPECT_THAT(tableText, HasSubstr("?[31m赤|#"));

  const auto tables = testing::readMarkdownTables(markdownText);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].heading, "?[31m赤|# (1:1) 3体  移動 3?[2J / |6|");
  ASSERT_EQ(tables[0].rows.size(), 3u);
  const auto& header = tables[0].header;
  const auto weapon = std::find(header.begin(), header.end(), "武器") - header.begin();
  const auto& row = tables[0].rows[0];
  EXPECT_EQ(row[static_cast<std::size_t>(weapon)], "a|b*c_d");
  EXPECT_EQ(row[static_cast<std::size_t>(weapon) + 4], "1d6,\"x\"");
  EXPECT_EQ(row[static_cast<std::size_t>(weapon) + 5], "????");
  EXPECT_THAT(markdownText, HasSubstr("a\\|b\\*c\\_d"));

  const auto records = testing::readCsv(csvText);
  ASSERT_EQ(records.size(), 4u);
  std::map<std::string, std::string> values;
  for (std::size_t c = 0; c < records[0].size(); ++c) values[records[0][c]] = records[1][c];
  EXPECT_EQ(values["name"], "?[31m赤|#");
  EXPECT_EQ(values["move1"], "3?[2J");
  EXPECT_EQ(values["weapon1Damage"], "1d6,\"x\"");
  EXPECT_EQ(values["weapon2Name"], "???\uFFFD");  // as JSON writes a stray byte
  EXPECT_EQ(values["weapon2Damage"], "?]0;x?");
  EXPECT_EQ(values["description1"], "  \"quoted\", and more ");
  EXPECT_EQ(values["description2"], "?line??end");
  EXPECT_EQ(values["weapon3Name"], "") << "no column for a weapon the roll has not";
}

// Text cells that a spreadsheet would run as a formula get a leading "'";
// numbers, dice and a lone "-" stay as they are, so that they still sort
// and sum as values.
TEST(RosterCsv, TextCellsThatWouldRunAsFormulasAreNeutralised) {
  CreatureTemplate t = testing::threeD6Template();
  t.moveText = {"=HYPERLINK(\"http://x\")", "-"};
  t.weaponCount = 6;
  t.weapons[0] = {"+cmd", "-1d4", 40, -1, -1, 2};
  t.weapons[1] = {"@SUM(A1)", "1d6+2", 40, -1, -1, 2};
  t.weapons[2] = {"-2+3", "-1D8-1", 40, -1, -1, 2};
  t.weapons[3] = {"=1+1", lit("-毒"), 40, -1, -1, 2};
  t.weapons[4] = {"- x", "+3", 40, -1, -1, 2};
  t.weapons[5] = {"-1.5", "+1d", 40, -1, -1, 2};
  t.noteCount = 1;
  t.noteLine[0] = "=cmd|' /C calc'!A0";
  const std::vector<EncounterGroup> groups = {{1, 1, "@name", &t, 1, true}};
  RosterCsvRenderer csv;
  const auto records = testing::readCsv(rendered(csv, groups));
  ASSERT_EQ(records.size(), 2u);
  std::map<std::string, std::string> values;
  for (std::size_t c = 0; c < records[0].size(); ++c) values[records[0][c]] = records[1][c];
  const std::pair<const char*, const char*> expected[] = {
      {"name", "'@name"},
      {"move1", "'=HYPERLINK(\"http://x\")"},
      {"move2", "-"},
      {"weapon1Name", "'+cmd"},
      {"weapon1Damage", "-1d4"},
      {"weapon2Name", "'@SUM(A1)"},
      {"weapon2Damage", "1d6+2"},
      {"weapon3Name", "-2+3"},
      {"weapon3Damage", "-1D8-1"},
      {"weapon4Name", "'=1+1"},
      {"weapon4Damage", "'-毒"},
      {"weapon5Name", "'- x"},
      {"weapon5Damage", "+3"},
      {"weapon6Name", "-1.5"},
      {"weapon6Damage", "'+1d"},
      {"description1", "'=cmd|' /C calc'!A0"},
  };
  for (const auto& [column, value] : expected) EXPECT_EQ(values[column], value) << column;
}

TEST(ChaosShortForms, EveryRowHasAShortFormWithItsNumbers) {
  const ChaosShortForms forms;
  IndividualReport ind;
  auto shortOf = [&](std::initializer_list<const char*> lines, std::array<float, 8> bonus) {
    ind.chaosLineCount = static_cast<int>(lines.size());
    std::size_t k = 0;
    for (const char* line : lines) ind.chaosLines[k++].assign(lit(line));
    ind.chaosBonus = bonus;
    std::string out;
    const std::size_t width = forms.append(ind, out);
    EXPECT_EQ(width, displayWidth(out)) << out;
    return out;
  };
  EXPECT_EQ(shortOf({"あり（ＡＰ）"}, {9}), "AP+9");
  EXPECT_EQ(shortOf({"あり（ＰＯＷ）", "あり（ＰＯＷ）"}, {0, 0, 0, 0, 0, 11}), "POW+11");
  EXPECT_EQ(shortOf({"混沌の諸相が２倍になる（最初から持っている場合にはそれが２倍）",
                     "火（３Ｄ６ダメージ）を１日　４回、吐ける。"},
                    {}),
            "諸相2倍, 火(3D6)1日4回");
  EXPECT_EQ(shortOf({"酸（１２ＰＯＴ）を１日３回、吐ける。"}, {}), "酸(12POT)1日3回");
  EXPECT_EQ(shortOf({"体表に　７００ペニー相当の玉石など。"}, {}), "玉石700ペニー");
  // A raise whose line a later roll replaced is still shown.
  EXPECT_EQ(shortOf({"付属器官。", "高発火性"}, {0, 0, 0, 0, 0, 0, 5}),
            "付属器官, 高発火性, DEX+5");
  // A line the table cannot give is shown whole.
  EXPECT_EQ(shortOf({"知らない諸相"}, {}), "知らない諸相");
  ind.chaosLineCount = 0;
  std::string none;
  EXPECT_EQ(forms.append(ind, none), 4u);
  EXPECT_EQ(none, "なし");

  // No short form holds a character whose width terminals disagree on.
  const ChaosLines& lines = chaosLines();
  for (int i = 0; i < kChaosRows; ++i) {
    const PreparedChaosRow& row = lines.row(i);
    ind.chaosLineCount = 1;
    ind.chaosLines[0].assign(lines.line(row, row.count[0], row.count[1]));
    ind.chaosBonus = {};
    std::string out;
    const std::size_t width = forms.append(ind, out);
    EXPECT_EQ(width, displayWidth(out)) << out;
    const std::string sj = lit(out);
    for (const sjis::Char& ch : sjis::Chars(sj))
      EXPECT_FALSE(ch.isPair() && sjis::isAmbiguousWidth(static_cast<unsigned char>(ch.bytes[0]),
                                                         static_cast<unsigned char>(ch.bytes[1])))
          << out;
  }
}

// A rolled individual's line is found by its place among the chaos lines,
// a line set by hand by its text: both give the same short form, for every
// line the table can leave, the raises among them.
TEST(ChaosShortForms, ALineByItsPlaceAsByItsText) {
  const ChaosShortForms byIndex;
  const ChaosShortForms byText;
  const ChaosLines& lines = chaosLines();
  IndividualReport ind;
  ind.chaosLineCount = 1;
  ind.chaosBonus = {0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 0; i < lines.lineCount(); ++i) {
    ind.chaosLines[0].assign(lines.line(i));
    std::string fromText, fromIndex;
    ind.chaosLineIndex[0] = -1;
    byText.append(ind, fromText);
    ind.chaosLineIndex[0] = i;
    byIndex.append(ind, fromIndex);
    ASSERT_EQ(fromIndex, fromText) << "line " << i;
  }
}

}  // namespace
}  // namespace bestiaron
