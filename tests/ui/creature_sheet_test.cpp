// The creature sheet on the screen model: where each value lands, how the
// description is paged, and the summary.
#include "ui/screens/creature_sheet.h"

#include <gtest/gtest.h>

#include "support/scripted_keys.h"
#include "text/codec.h"
#include "ui/screen/keys.h"

namespace bestiaron {
namespace {

class CreatureSheetTest : public ::testing::Test {
 protected:
  CreatureSheetTest() : tables(loadBuiltInTables()) {
    tmpl.bodyType = 1;
    tmpl.locationCount = 7;
    for (int i = 0; i < 7; ++i) tmpl.locationArmour[i] = static_cast<float>(i);
    tmpl.moveText = {sjis::lit("１２"), "8"};
    chaos.chaosText1 = sjis::lit("一つ目");
  }
  // The reports of the template and the individual as they stand.
  SheetData sheet() {
    kind = makeKindReport({1, 1, name, &tmpl, 1}, tables);
    fillIndividualReport(kind, creature, chaos, 1, 0, individual);
    return SheetData{kind, individual, tables};
  }
  std::string row(int r, int first = 1, int last = kScreenColumns) const {
    return dumpRow(screen, r, first, last);
  }

  BuiltInTables tables;
  std::string name = sjis::lit("試しの獣");
  CreatureTemplate tmpl;
  GeneratedCreature creature;
  ChaosState chaos;
  KindReport kind;
  IndividualReport individual;
  Screen screen;
};

TEST_F(CreatureSheetTest, ValuesStandInTheirColumns) {
  creature.charValue = {12.5f, 3, 18, 10, 11, -2.5f, 1000};
  creature.hitPoints = 14;
  chaos.chaosBonus[0] = 6;  // armour raised on every location
  for (int i = 0; i < 7; ++i) creature.locationHp[i] = static_cast<float>(10 + i);
  tmpl.skillCount = 9;
  for (int i = 0; i < 9; ++i) {
    tmpl.skills[i].skillNumber = static_cast<float>(i + 1);
    creature.skillValue[i] = static_cast<float>(5 * i);
  }
  tmpl.weaponCount = 1;
  tmpl.weapons[0] = {sjis::lit("とても長い武器の名前"), "1D8+1", 50, -1, 4, -2};
  drawSheetFrame(screen, tables);
  writeSheetValues(screen, sheet());

  EXPECT_EQ(row(4, 1, 14), "  ＳＴＲ   13 ");  // 12.5 shows as 13; the value stays
  EXPECT_EQ(creature.charValue[0], 12.5f);
  EXPECT_EQ(row(9, 11, 13), " -3");
  EXPECT_EQ(row(10, 11, 15), "%1000");  // too wide for its field
  EXPECT_EQ(row(12, 11, 13), "１ ");    // a two-byte character is not split
  EXPECT_EQ(row(13, 11, 13), "8  ");
  EXPECT_EQ(row(16, 11, 13), " 14");
  EXPECT_EQ(row(4, 18, 42), "右  脚 01-04 01-03   6/10");
  EXPECT_EQ(row(10, 18, 42), "頭  部 19-20 20     12/16");
  EXPECT_EQ(row(19, 3, 16), "解説：試しの獣");
  // Nine skills: two to a row, the odd one on the left; (8, 64) stays empty.
  EXPECT_EQ(row(4, 47, 77), "操船        0%   登攀        5%");
  EXPECT_EQ(row(8, 47, 80), "雄弁       40%                    ");
  // The weapon line covers the end of a long name from column 57.
  EXPECT_EQ(row(11, 47, 80), "とても長い10SR  50   0   4 1D8+1  ");
}

TEST_F(CreatureSheetTest, SummaryShowsModifiersAndBothChaosLines) {
  for (int i = 1; i <= 7; ++i) creature.categoryModifier[i - 1] = static_cast<float>(i - 6);
  chaos.chaosText2 = sjis::lit("二つ目");
  chaos.chaosTwoLines = 1;
  writeSheetSummary(screen, sheet());
  EXPECT_EQ(row(21, 1, 24), "  運動: -5%  交渉: -4%  ");
  EXPECT_EQ(row(21, 69, 77), "隠密:  1%");
  EXPECT_EQ(row(23), "  混沌の諸相：一つ目" + std::string(60, ' '));
  EXPECT_EQ(row(24, 1, 20), "  混沌の諸相：二つ目");
  // Left for print/save; the next generation clears it.
  EXPECT_EQ(chaos.chaosTwoLines, 1);

  Screen one;
  chaos.chaosTwoLines = 0;
  writeSheetSummary(one, sheet());
  EXPECT_EQ(dumpRow(one, 24), std::string(80, ' '));
}

// Five lines to a page, a prompt after each full page and one more at the
// end: how many prompts, and what the message area holds at each.
TEST_F(CreatureSheetTest, DescriptionPages) {
  struct Case {
    int lines;
    std::size_t prompts;
  };
  for (const Case c : {Case{0, 1}, Case{5, 2}, Case{7, 2}, Case{25, 6}}) {
    Screen s;
    tmpl.noteCount = static_cast<float>(c.lines);
    for (int i = 0; i < c.lines; ++i) tmpl.noteLine[i] = "line " + std::to_string(i + 1);
    ScriptedKeys keys(std::vector<std::string>(c.prompts, keys::kReturn));
    pageSheetDescription(s, keys, makeKindReport({1, 1, name, &tmpl, 1}, tables));
    EXPECT_TRUE(keys.exhausted()) << c.lines;
    const std::vector<std::string> shown = keys.seenTexts();
    ASSERT_EQ(shown.size(), c.prompts) << c.lines;
    for (int r = 20; r <= 24; ++r) {
      EXPECT_EQ(dumpRow(s, r, 1, 79), std::string(79, ' '));
    }
    // Page p starts at row 20 with line 5p + 1; after a full last page the
    // final prompt stands over an empty message area.
    const std::size_t pages = static_cast<std::size_t>((c.lines + 4) / 5);
    for (std::size_t p = 0; p < pages; ++p) {
      EXPECT_NE(shown[p].find("        line " + std::to_string(5 * p + 1)), std::string::npos)
          << c.lines << " page " << p;
    }
    if (c.lines % 5 == 0) {
      EXPECT_EQ(shown.back().find("line"), std::string::npos) << c.lines;
    }
  }
}

}  // namespace
}  // namespace bestiaron
