// Characteristic influences, the seven category modifiers, skill values and
// weapon lines.
#include <gtest/gtest.h>

#include "generation/generate.h"
#include "support/templates.h"

namespace bestiaron {
namespace {

TEST(CharacteristicInfluence, PrimaryAndSecondary) {
  struct Case {
    float v;
    float secondary;
  };
  const Case cases[] = {{0, -5},  {1, -4},   {2, -4},    {3, -3},   {4, -3},  {5, -2},
                        {8, -1},  {9, 0},    {10, 0},    {11, 1},   {14, 2},  {15, 3},
                        {16, 3},  {27, 9},   {28, 9},    {29, 10},  {31, 10}, {100, 10},
                        {-6, -8}, {9.5f, 0}, {10.5f, 0}, {11.5f, 1}};
  for (const Case& c : cases) EXPECT_EQ(characteristicInfluence(c.v, false), c.secondary) << c.v;
  EXPECT_EQ(characteristicInfluence(9, true), -1);
  EXPECT_EQ(characteristicInfluence(25, true), 15);
  EXPECT_EQ(characteristicInfluence(7.5f, true), -2.5f);
}

GeneratedCreature withCharacteristics(const std::array<float, 7>& c) {
  GeneratedCreature g;
  g.charValue = c;
  return g;
}

TEST(CategoryModifiers, WorkedExamples) {
  std::array<float, 7> c;
  c.fill(10);
  CreatureTemplate none;
  GeneratedCreature g = withCharacteristics(c);
  setSkillValues(none, g);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(g.categoryModifier[k], 0) << k;

  c[kStr] = 16, c[kSiz] = 12, c[kDex] = 14, c[kPow] = 13;
  g = withCharacteristics(c);
  setSkillValues(none, g);
  EXPECT_EQ(g.categoryModifier[0], 5);   // 3 - 2 + 4
  EXPECT_EQ(g.categoryModifier[6], -1);  // 4 - 2 - 3

  c.fill(10);
  c[kInt] = 18, c[kPow] = 31, c[kApp] = 10;
  g = withCharacteristics(c);
  setSkillValues(none, g);
  EXPECT_EQ(g.categoryModifier[1], 18);  // 8 + 10 + 0

  // Each category's own mix, with every characteristic different.
  const std::array<float, 7> mixed = {17, 13, 8, 15, 12, 11, 14};  // STR CON SIZ INT POW DEX APP
  g = withCharacteristics(mixed);
  setSkillValues(none, g);
  EXPECT_EQ(g.categoryModifier[0], 4 + 2 + 1);  // sec STR 4, - pri SIZ -2, pri DEX 1
  EXPECT_EQ(g.categoryModifier[1], 5 + 1 + 2);  // pri INT, sec POW, sec APP
  EXPECT_EQ(g.categoryModifier[2], 5);          // pri INT
  EXPECT_EQ(g.categoryModifier[3], 5 + 2 + 1);  // pri INT, pri POW, sec DEX
  EXPECT_EQ(g.categoryModifier[4], 5 + 1 + 4);  // pri INT, pri DEX, sec STR
  EXPECT_EQ(g.categoryModifier[5], 5 + 1 + 2);  // pri INT, sec POW, sec CON
  EXPECT_EQ(g.categoryModifier[6], 1 + 2 - 2);  // pri DEX, - pri SIZ, - pri POW
  // A fractional characteristic keeps its fraction through a primary influence.
  g = withCharacteristics({10, 10, 10, 12.5f, 10, 10, 10});
  setSkillValues(none, g);
  EXPECT_EQ(g.categoryModifier[2], 2.5f);
}

TEST(SkillValues, BasesByNumberAndValues) {
  GeneratedCreature g = withCharacteristics({17, 13, 8, 15, 12, 11, 14});
  CreatureTemplate tmpl;
  const float numbers[10] = {1, 7, 8, 12, 13, 24, 25, 29, 33, 35};
  tmpl.skillCount = 10;
  for (int i = 0; i < 10; ++i) tmpl.skills[i] = {numbers[i], 20};
  setSkillValues(tmpl, g);
  const float category[10] = {1, 1, 2, 2, 3, 3, 4, 5, 6, 0};
  for (int i = 0; i < 10; ++i) {
    const float base = category[i] == 0 ? 0 : g.categoryModifier[static_cast<int>(category[i]) - 1];
    EXPECT_EQ(g.skillBase[static_cast<int>(numbers[i])], base) << numbers[i];
    EXPECT_EQ(g.skillValue[i], base + 20) << numbers[i];
  }
  EXPECT_EQ(g.skillBase[0], 0);
  for (int k = 25; k <= 28; ++k) EXPECT_EQ(g.skillBase[k], g.categoryModifier[3]);
  for (int k = 29; k <= 32; ++k) EXPECT_EQ(g.skillBase[k], g.categoryModifier[4]);
  for (int k = 33; k <= 34; ++k) EXPECT_EQ(g.skillBase[k], g.categoryModifier[5]);

  // Skill 3 at 25% with 運動 5 is 30; skill 35 is 25. A count of 1.5 is one row.
  g = withCharacteristics({16, 10, 12, 10, 13, 14, 10});
  tmpl.skillCount = 1.5f;
  tmpl.skills[0] = {3, 25};
  g.skillValue.fill(-7);
  setSkillValues(tmpl, g);
  EXPECT_EQ(g.skillValue[0], 30);
  EXPECT_EQ(g.skillValue[1], -7);
  tmpl.skills[0] = {35, 25};
  setSkillValues(tmpl, g);
  EXPECT_EQ(g.skillValue[0], 25);
  // Values are not limited either way.
  tmpl.skills[0] = {3, -40};
  setSkillValues(tmpl, g);
  EXPECT_EQ(g.skillValue[0], -35);
}

TEST(WeaponLineValues, WorkedExamples) {
  // INT 14, SIZ 12, the rest 10: 操作 4, 運動 -2, base strike rank 2 + 3 = 5.
  GeneratedCreature g = withCharacteristics({10, 10, 12, 14, 10, 10, 10});
  setSkillValues(CreatureTemplate{}, g);
  g.dexStrikeRank = 3;
  g.baseStrikeRank = 5;
  ASSERT_EQ(g.categoryModifier[4], 4);
  ASSERT_EQ(g.categoryModifier[0], -2);
  struct Case {
    float attack, parry, armour, strikeRankTerm;
    WeaponLineValues shown;
  };
  const Case cases[] = {
      {30, 25, 8, 2, {7, 34, 23, 8}},   {30, 25, 8, -1, {3, 34, 23, 8}},
      {30, 25, 8, -2, {10, 34, 23, 8}}, {30, 25, 8, -3, {0, 34, 23, 8}},
      {-1, 25, 8, 2, {7, 0, 23, 8}},    {30, -1, -1, 0, {5, 34, 0, 0}},
      {-2, -2, -2, -4, {1, 2, -4, -2}},
  };
  for (const Case& c : cases) {
    WeaponRow w;
    w.weaponAttack = c.attack;
    w.weaponParry = c.parry;
    w.weaponArmour = c.armour;
    w.weaponStrikeRank = c.strikeRankTerm;
    const WeaponLineValues v = weaponLineValues(w, g);
    EXPECT_EQ(v.strikeRank, c.shown.strikeRank) << c.strikeRankTerm;
    EXPECT_EQ(v.attack, c.shown.attack) << c.attack;
    EXPECT_EQ(v.parry, c.shown.parry) << c.parry;
    EXPECT_EQ(v.armour, c.shown.armour) << c.armour;
  }
}

}  // namespace
}  // namespace bestiaron
