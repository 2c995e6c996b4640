// The damage-bonus text, the strike-rank step and the values derived from
// the characteristics.
#include <gtest/gtest.h>

#include "generation/generate.h"
#include "support/scripted_random.h"
#include "support/templates.h"

namespace bestiaron {
namespace {

// Each band of whole sums gives one text, right-aligned to four characters until 100d6 needs five.
// From 41 on a band is 16 wide: 1609 is 98 bands past 41, so 2 + 98 gives 100d6. A fraction
// between two of the lower bands, such as 24.5, gives an empty text, while 56.5 still counts as
// 2d6.
TEST(DamageBonusText, Table) {
  struct Case {
    float sum;
    const char* text;
  };
  const Case cases[] = {
      {1, "-1d4"},
      {12, "-1d4"},
      {13, "   0"},
      {24, "   0"},
      {25, " 1d4"},
      {32, " 1d4"},
      {33, " 1d6"},
      {40, " 1d6"},
      {41, " 2d6"},
      {56, " 2d6"},
      {56.5f, " 2d6"},
      {57, " 3d6"},
      {72, " 3d6"},
      {73, " 4d6"},
      {88, " 4d6"},
      {89, " 5d6"},
      {168, " 9d6"},
      {169, "10d6"},
      {184, "10d6"},
      {185, "11d6"},
      {1608, "99d6"},
      {1609, "100d6"},
      {1625, "101d6"},
      {2000, "124d6"},
      // Sums the table does not cover show no damage bonus.
      {0, ""},
      {0.5f, ""},
      {-3, ""},
      {12.5f, ""},
      {24.5f, ""},
      {32.5f, ""},
      {40.5f, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(damageBonusText(c.sum), c.text) << c.sum;
}

// The bands run between whole numbers, so 9.5 falls between 9 and 10 and gives 0, as do negative
// values and those below 1. The last band has no upper end: 250 gives 1, like 20.
TEST(StrikeRankStep, Table) {
  struct Case {
    float v;
    int step;
  };
  const Case cases[] = {{0, 0},     {0.5f, 0}, {1, 4},  {9, 4},     {9.5f, 0}, {10, 3},  {15, 3},
                        {15.5f, 0}, {16, 2},   {19, 2}, {19.5f, 0}, {20, 1},   {250, 1}, {-4, 0}};
  for (const Case& c : cases) EXPECT_EQ(strikeRankStep(c.v), c.step) << c.v;
}

// Generates with a fixed template; the chaos roll lands on a text-only row.
GeneratedCreature generateFixed(const std::array<float, kCharacteristics>& values) {
  // Loaded once and shared by every case.
  static const BuiltInTables tables = loadBuiltInTables();
  testing::ScriptedRandom random;
  random.faces(100, {80});  // 付属器官。
  ChaosState chaos;
  GeneratedCreature out;
  generateCreature(testing::fixedTemplate(values), tables, random, chaos, out);
  // The characteristics are fixed, so the chaos roll is the only value scripted, and it must have
  // been used.
  EXPECT_EQ(random.left(), 0u);
  return out;
}

// Hit points are half of CON + SIZ, with halves going to the even number. The base strike rank is
// the DEX step plus the SIZ step less 1: DEX 9 and SIZ 11 give 4 + 3 - 1 = 6, and all zeros give
// -1.
TEST(DerivedValues, FromTheCharacteristics) {
  struct Case {
    std::array<float, 7> chars;  // STR CON SIZ INT POW DEX APP
    float hitPoints;
    float dexStrikeRank;
    float baseStrikeRank;
    const char* damageBonus;
  };
  const Case cases[] = {
      {{10, 10, 11, 10, 10, 9, 10}, 10, 4, 6, "   0"},   // 21 / 2 = 10.5 gives 10
      {{10, 11, 12, 10, 10, 10, 10}, 12, 3, 5, "   0"},  // 11.5 gives 12
      {{10, 12, 13, 10, 10, 19, 10}, 12, 2, 4, "   0"},  // 12.5 gives 12
      {{10, 13, 14, 10, 10, 20, 10}, 14, 1, 3, "   0"},  // 13.5 gives 14
      {{0, 0, 0, 0, 0, 0, 0}, 0, 0, -1, ""},
      {{30, 20, 20, 10, 10, 20, 10}, 20, 1, 1, " 2d6"},
      {{6, 10, 6, 10, 10, 9.5f, 10}, 8, 0, 3, "-1d4"},  // DEX 9.5 has no step
  };
  for (const Case& c : cases) {
    const GeneratedCreature g = generateFixed(c.chars);
    EXPECT_EQ(g.charValue, c.chars);
    EXPECT_EQ(g.magicPoints, c.chars[4]);
    // STR + CON.
    EXPECT_EQ(g.fatiguePoints, c.chars[0] + c.chars[1]);
    EXPECT_EQ(g.hitPoints, c.hitPoints);
    EXPECT_EQ(g.dexStrikeRank, c.dexStrikeRank);
    EXPECT_EQ(g.baseStrikeRank, c.baseStrikeRank);
    EXPECT_EQ(g.damageBonus, c.damageBonus);
  }
}

}  // namespace
}  // namespace bestiaron
