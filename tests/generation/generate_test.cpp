// generateCreature as a whole: the order random values are drawn in, where
// the chaos bonuses go, what a re-roll resets, and 3D6 under a fixed seed.
#include "generation/generate.h"

#include <gtest/gtest.h>

#include "support/scripted_random.h"
#include "support/templates.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using testing::ScriptedRandom;

class GenerateTest : public ::testing::Test {
 protected:
  static const BuiltInTables& tables() {
    static const BuiltInTables t = loadBuiltInTables();
    return t;
  }
  ChaosState chaos;
  GeneratedCreature out;
};

TEST_F(GenerateTest, ChaosFirstThenStrToAppInOrder) {
  CreatureTemplate tmpl = testing::fixedTemplate({0, 0, 0, 0, 0, 0, 0});
  // STR 1D6, CON none, SIZ 2D4, INT 1D6 x 0 (still thrown), POW 1D6 x 2 + 1,
  // DEX 1D100, APP 2.5 dice of 6 (two thrown).
  tmpl.abilityDice[kStr] = {1, 6, 0, 1};
  tmpl.abilityDice[kSiz] = {2, 4, 0, 1};
  tmpl.abilityDice[kInt] = {1, 6, 0, 0};
  tmpl.abilityDice[kPow] = {1, 6, 1, 2};
  tmpl.abilityDice[kDex] = {1, 100, 0, 1};
  tmpl.abilityDice[kApp] = {2.5f, 6, 0, 1};
  ScriptedRandom random;
  random
      .faces(100, {2})    // chaos: POW + 1D6
      .faces(6, {4})      // that 1D6
      .faces(6, {5})      // STR
      .faces(4, {1, 3})   // SIZ
      .faces(6, {6})      // INT, multiplied by 0
      .faces(6, {3})      // POW: 2 x (3 + 1), then + 4
      .faces(100, {77})   // DEX
      .faces(6, {2, 6});  // APP
  generateCreature(tmpl, tables(), random, chaos, out);
  EXPECT_EQ(random.left(), 0u);
  EXPECT_EQ(out.charValue, (std::array<float, 7>{5, 0, 4, 0, 12, 77, 8}));
  EXPECT_EQ(out.magicPoints, 12) << "derived values use the raised POW";
  EXPECT_EQ(chaos.chaosText1, sjis::lit("あり（ＰＯＷ）"));
}

TEST_F(GenerateTest, MultiplierCoversDiceAndAddendNotTheChaosBonus) {
  CreatureTemplate tmpl = testing::fixedTemplate({10, 10, 10, 10, 10, 10, 10});
  tmpl.abilityDice[kStr] = {2, 6, 6, 2};
  ScriptedRandom random;
  random.faces(100, {10}).faces(6, {1, 2});  // chaos: STR + 2D6 = 3
  random.faces(6, {6, 6});                   // STR: 2 x (12 + 6) = 36
  generateCreature(tmpl, tables(), random, chaos, out);
  EXPECT_EQ(out.charValue[kStr], 39);
  EXPECT_EQ(out.fatiguePoints, 49);
}

TEST_F(GenerateTest, FractionalMultiplierStaysUnrounded) {
  CreatureTemplate tmpl = testing::fixedTemplate({10, 10, 10, 10, 10, 10, 10});
  tmpl.abilityDice[kDex] = {3, 6, 0, 0.5f};
  ScriptedRandom random;
  random.faces(100, {80}).faces(6, {6, 6, 3});
  generateCreature(tmpl, tables(), random, chaos, out);
  EXPECT_EQ(out.charValue[kDex], 7.5f);
  EXPECT_EQ(out.dexStrikeRank, 4);
  EXPECT_EQ(out.categoryModifier[6], -2.5f);
}

TEST_F(GenerateTest, ReRollStartsFromNoChaosBonusAndOneLine) {
  const CreatureTemplate tmpl = testing::fixedTemplate({10, 10, 10, 10, 10, 10, 10});
  ScriptedRandom first;
  first.faces(100, {96}).faces(95, {10}).faces(6, {6, 6}).faces(95, {34});  // STR +12, AP +6
  generateCreature(tmpl, tables(), first, chaos, out);
  EXPECT_EQ(out.charValue[kStr], 22);
  EXPECT_EQ(chaos.chaosBonus[0], 6);
  EXPECT_EQ(chaos.chaosTwoLines, 1) << "kept for the sheet and JSON after generation";

  // The flag left at 1 must not make the next first roll a 1D95: r = 0.97 is
  // 98 (roll twice) on 1D100 but 93 on 1D95.
  ScriptedRandom second({0.97f});
  second.faces(95, {80}).faces(95, {81});
  generateCreature(tmpl, tables(), second, chaos, out);
  EXPECT_EQ(second.left(), 0u);
  EXPECT_EQ(out.charValue[kStr], 10);
  EXPECT_EQ(chaos.chaosBonus, (std::array<float, 8>{}));

  ScriptedRandom third;
  third.faces(100, {23});
  generateCreature(tmpl, tables(), third, chaos, out);
  EXPECT_EQ(chaos.chaosTwoLines, 0);
}

TEST_F(GenerateTest, WholeIndividualFromFixedValues) {
  CreatureTemplate tmpl = testing::fixedTemplate({16, 11, 12, 14, 13, 14, 10});
  tmpl.locationArmour = {2, 2, 3, 3, 1, 1, 4};
  tmpl.skillCount = 2;
  tmpl.skills[0] = {3, 25};   // 回避: 運動
  tmpl.skills[1] = {33, 10};  // 隠れる: 知覚
  ScriptedRandom random;
  random.faces(100, {80});
  generateCreature(tmpl, tables(), random, chaos, out);
  EXPECT_EQ(out.hitPoints, 12);  // 23 / 2 = 11.5
  EXPECT_EQ(out.damageBonus, " 1d4");
  EXPECT_EQ(out.dexStrikeRank, 3);
  EXPECT_EQ(out.baseStrikeRank, 5);
  EXPECT_EQ((std::vector<float>(out.locationHp.begin(), out.locationHp.begin() + 7)),
            (std::vector<float>{4, 4, 4, 5, 3, 3, 4}));
  EXPECT_EQ(out.categoryModifier[0], 5);
  EXPECT_EQ(out.skillValue[0], 30);
  // 知覚: INT 4 + sec POW 2 + sec CON 1.
  EXPECT_EQ(out.skillValue[1], 17);
}

TEST_F(GenerateTest, ThreeD6CharacteristicsUnderAFixedSeed) {
  const CreatureTemplate tmpl = testing::threeD6Template();
  RandomSource random(777);
  constexpr int kCreatures = 50000;
  std::array<double, 7> sum{};
  for (int n = 0; n < kCreatures; ++n) {
    generateCreature(tmpl, tables(), random, chaos, out);
    for (int i = 0; i < 7; ++i) {
      const float rolled = out.charValue[i] - chaos.chaosBonus[i + 1];
      ASSERT_GE(rolled, 3);
      ASSERT_LE(rolled, 18);
      sum[i] += rolled;
    }
    // No chaos row touches INT or APP.
    ASSERT_EQ(chaos.chaosBonus[4], 0);
    ASSERT_EQ(chaos.chaosBonus[7], 0);
  }
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(sum[i] / kCreatures, 10.5, 0.05) << i;
}

TEST_F(GenerateTest, SameSeedSameCreatures) {
  const CreatureTemplate tmpl = testing::threeD6Template();
  RandomSource a(99), b(99);
  ChaosState chaosB;
  GeneratedCreature outB;
  for (int n = 0; n < 200; ++n) {
    generateCreature(tmpl, tables(), a, chaos, out);
    generateCreature(tmpl, tables(), b, chaosB, outB);
    ASSERT_EQ(out.charValue, outB.charValue);
    ASSERT_EQ(chaos.chaosText1, chaosB.chaosText1);
    ASSERT_EQ(out.locationHp, outB.locationHp);
  }
}

}  // namespace
}  // namespace bestiaron
