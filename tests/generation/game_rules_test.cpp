// The table of the game's rules is the only place the rules are written: a
// table with one influence changed changes the rolled individual, its
// report, its statistics, its explanation and `tables` alike.
#include "generation/game_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/commands/rule_tables.h"
#include "generation/traced_generation.h"
#include "report/model/explanation.h"
#include "report/model/individual_report.h"
#include "report/model/kind_report.h"
#include "stats/creature_stats.h"

namespace bestiaron {
namespace {

// 知識 (category 3) from POW's primary influence in place of INT's.
constexpr GameRules kChangedRules = [] {
  GameRules rules = kGameRules;
  rules.category[2].terms[0] = {kPow, Influence::Primary};
  return rules;
}();

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

// INT 5 and POW 14 whatever the dice; one skill of 知識 (13) at 20%.
CreatureTemplate fixedTemplate() {
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {0, 0, 10, 1};
  t.abilityDice[kInt] = {0, 0, 5, 1};
  t.abilityDice[kPow] = {0, 0, 14, 1};
  t.skillCount = 1;
  t.skills[0] = {13, 20};
  return t;
}

struct Readers {
  float sheetModifier = 0;
  float sheetSkill = 0;
  std::vector<float> statsModifier;  // the values it can take
  std::vector<float> statsSkill;
  int explainedCharacteristic = -1;  // of the category's single term
  std::vector<int> tablesPrimary;
};

template <const GameRules& kRules>
Readers readAll() {
  const CreatureTemplate tmpl = fixedTemplate();
  Readers r;
  const GenerationPlan plan = planGeneration(tmpl, tables(), false, kRules);
  const KindReport kind = makeKindReport({1, 1, "x", &tmpl, 1, false}, tables());
  RandomSource random(1);
  ChaosState chaos;
  GeneratedCreature creature;
  Explanation explanation;
  ExplanationTrace trace(explanation);
  generateCreature<kRules>(plan, random, chaos, creature, trace);
  IndividualReport report;
  fillIndividualReport(kind, creature, chaos, 1, 0, report);
  explainIndividual(kind, plan, report, explanation, kRules);
  r.sheetModifier = report.creature.categoryModifier[2];
  r.sheetSkill = report.creature.skillValue[0];
  if (explanation.categories[2].termCount == 1)
    r.explainedCharacteristic = explanation.categories[2].terms[0].characteristic;

  const stats::CreatureStats s = stats::creatureStats(tmpl, tables(), false, kRules);
  if (s.categoryModifiers[2].pmf) r.statsModifier = s.categoryModifiers[2].pmf->value;
  if (s.skills[0].pmf) r.statsSkill = s.skills[0].pmf->value;
  r.tablesPrimary = ruleTables(kRules).category[3].primary;
  return r;
}

TEST(GameRules, OneInfluenceChangedInTheTableChangesEveryReader) {
  const Readers real = readAll<kGameRules>();
  EXPECT_EQ(real.sheetModifier, -5);  // INT 5 - 10
  EXPECT_EQ(real.sheetSkill, 15);
  EXPECT_EQ(real.statsModifier, std::vector<float>{-5});
  EXPECT_EQ(real.statsSkill, std::vector<float>{15});
  EXPECT_EQ(real.explainedCharacteristic, kInt);
  EXPECT_EQ(real.tablesPrimary, std::vector<int>{kInt});

  const Readers changed = readAll<kChangedRules>();
  EXPECT_EQ(changed.sheetModifier, 4);  // POW 14 - 10
  EXPECT_EQ(changed.sheetSkill, 24);
  EXPECT_EQ(changed.statsModifier, std::vector<float>{4});
  EXPECT_EQ(changed.statsSkill, std::vector<float>{24});
  EXPECT_EQ(changed.explainedCharacteristic, kPow);
  EXPECT_EQ(changed.tablesPrimary, std::vector<int>{kPow});
}

// The weapon sentinels as the table gives them, and a number that is none of
// them taking the column's usual rule.
TEST(GameRules, WeaponLineRulesReadTheSentinels) {
  struct Case {
    float number;
    WeaponRule strikeRank;
    WeaponRule attack;
    WeaponRule armour;
  };
  const Case cases[] = {
      {-1, WeaponRule::DexStrikeRank, WeaponRule::Fixed, WeaponRule::Fixed},
      {-2, WeaponRule::Fixed, WeaponRule::Modifier, WeaponRule::Term},
      {-3, WeaponRule::Fixed, WeaponRule::Modifier, WeaponRule::Term},
      {0, WeaponRule::BaseStrikeRank, WeaponRule::Modifier, WeaponRule::Term},
      {7, WeaponRule::BaseStrikeRank, WeaponRule::Modifier, WeaponRule::Term},
  };
  for (const Case& c : cases) {
    WeaponRow row;
    row.weaponStrikeRank = row.weaponAttack = row.weaponParry = row.weaponArmour = c.number;
    const WeaponLineRules rules = weaponLineRules(row);
    EXPECT_EQ(rules.strikeRank.rule, c.strikeRank) << c.number;
    EXPECT_EQ(rules.attack.rule, c.attack) << c.number;
    EXPECT_EQ(rules.parry.rule, c.attack) << c.number;
    EXPECT_EQ(rules.armour.rule, c.armour) << c.number;
  }
  WeaponRow ten;
  ten.weaponStrikeRank = -2;
  EXPECT_EQ(weaponLineRules(ten).strikeRank.value, 10);
  EXPECT_EQ(weaponLineRules(ten).attack.category, 5);
  EXPECT_EQ(weaponLineRules(ten).parry.category, 1);
}

}  // namespace
}  // namespace bestiaron
