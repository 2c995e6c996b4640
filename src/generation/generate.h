// Generation: one individual of a loaded template.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "chaos/chaos_state.h"
#include "dice/random_source.h"
#include "generation/game_rules.h"
#include "generation/generated_creature.h"
#include "generation/generation_plan.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"
#include "text/numbers.h"

namespace bestiaron {

// Chaos roll, the seven characteristics, derived values, location hit
// points, category modifiers and skill values, in that order. Resets the
// chaos bonuses and chaosTwoLines first; a plan without chaos lines makes no
// chaos roll and leaves the chaos texts as they were. The plan is planGeneration's of the
// template; generation/traced_generation.h has the same with a trace.
void generateCreature(const GenerationPlan& plan, RandomSource& random, ChaosState& chaos,
                      GeneratedCreature& out);
// The same, planning the template first: for one individual at a time.
void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      RandomSource& random, ChaosState& chaos, GeneratedCreature& out);

// The damage-bonus text of a sum STR + SIZ, four characters below 100 dice
// ("-1d4", "   0", " 2d6", "10d6"), every digit from there ("124d6"); empty
// when the table has none (below 1, 12.5, 40.5).
std::string damageBonusText(float sum);
// The same text written into `text`.
void setDamageBonusText(float sum, std::string& text);
// The same for the sums of the four commonest texts (the table's steps),
// without a library call or a branch on which of them it is; the others go
// to setDamageBonusText.
inline void setCommonDamageBonusText(float sum, std::string& text) {
  constexpr const auto& steps = kGameRules.damageBonus;
  static_assert(steps.size() == 4);
  // The ends apart from the texts, each an array a row indexes with one load.
  static constexpr float kLow[] = {steps[0].from, steps[1].from, steps[2].from, steps[3].from};
  static constexpr float kHigh[] = {steps[0].to, steps[1].to, steps[2].to, steps[3].to};
  const int row = (sum >= kLow[1]) + (sum >= kLow[2]) + (sum >= kLow[3]);
  if (sum >= kLow[row] && sum <= kHigh[row]) [[likely]] {
    if (text.size() != 4) text.resize(4);
    std::memcpy(text.data(), steps[static_cast<std::size_t>(row)].text, 4);
  } else {
    setDamageBonusText(sum, text);
  }
}

namespace generation_detail {
// The step of v if it lies in step kStep, else 0; a step open to infinity
// needs no upper test.
template <std::size_t kStep>
inline int strikeRankStepPart(float v) {
  constexpr StrikeRankStep step = kGameRules.strikeRank[kStep];
  if constexpr (step.to == std::numeric_limits<float>::infinity())
    return step.step * (v >= step.from);
  else
    return step.step * ((v >= step.from) & (v <= step.to));
}
template <std::size_t... kStep>
inline int strikeRankStepOf(float v, std::index_sequence<kStep...>) {
  return (... + strikeRankStepPart<kStep>(v));
}
}  // namespace generation_detail

// The step of the table's run that holds v (4 for 1 to 9, 3 for 10 to 15, 2
// for 16 to 19, 1 from 20), else 0.
inline int strikeRankStep(float v) {
  // Without branches: which step a rolled value takes is as random as the dice.
  return generation_detail::strikeRankStepOf(
      v, std::make_index_sequence<kGameRules.strikeRank.size()>());
}

// The hit points of one location: hitPoints times the share of its class
// (1 to 4), rounded up through a single-precision product; 0 for any other
// class.
inline float locationShare(float hitPoints, float shareClass, const GameRules& rules = kGameRules) {
  const float negativeShare = negativeShareOf(shareClass, rules);
  if (negativeShare == 0) return 0;
  return std::fabs(intFloor(hitPoints * negativeShare));
}
// Step 10: locationHp of rows 1 to locationCount from hitPoints.
void shareOutLocationHp(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                        GeneratedCreature& creature);

// One characteristic's part of a category modifier: v - 10 when primary,
// INT(v / 2 - 4.5) up to 10 when secondary.
inline float characteristicInfluence(float v, bool primary) {
  if (primary) return v - 10;
  const float secondary = intFloor(v * 0.5f - 4.5f);
  return secondary >= 10 ? 10.0f : secondary;
}
// Step 11: categoryModifier, skillBase and skillValue from the
// characteristics.
void setSkillValues(const CreatureTemplate& tmpl, GeneratedCreature& creature);

namespace generation_detail {

// One of a weapon line's values from its number `term`: the column's usual
// rule, or the rule of the sentinel the number is.
template <const GameRules& kRules, auto kColumn, std::size_t... kSentinel>
inline float weaponValue(float term, const GeneratedCreature& creature,
                         std::index_sequence<kSentinel...>) {
  constexpr WeaponColumnRule column = kRules.weapon.*kColumn;
  constexpr WeaponValueRule usual = column.usual;
  float v = term;
  if constexpr (usual.rule == WeaponRule::Modifier)
    v = term + creature.categoryModifier[usual.category - 1];
  else if constexpr (usual.rule == WeaponRule::BaseStrikeRank)
    v = term + creature.baseStrikeRank;
  else if constexpr (usual.rule == WeaponRule::DexStrikeRank)
    v = creature.dexStrikeRank;
  else if constexpr (usual.rule == WeaponRule::Fixed)
    v = 0;
  ((term == column.sentinels[kSentinel].number
        ? v = column.sentinels[kSentinel].rule.rule == WeaponRule::DexStrikeRank
                  ? creature.dexStrikeRank
                  : column.sentinels[kSentinel].rule.value
        : 0),
   ...);
  return v;
}

template <const GameRules& kRules, auto kColumn>
inline float weaponValue(float term, const GeneratedCreature& creature) {
  return weaponValue<kRules, kColumn>(
      term, creature, std::make_index_sequence<(kRules.weapon.*kColumn).sentinelCount>());
}

}  // namespace generation_detail

// Strike rank, attack, parry and armour of one weapon line, by the table's
// weapon rules.
template <const GameRules& kRules = kGameRules>
inline WeaponLineValues weaponLineValues(const WeaponRow& weapon,
                                         const GeneratedCreature& creature) {
  using Columns = WeaponColumns<WeaponColumnRule>;
  using generation_detail::weaponValue;
  WeaponLineValues v;
  v.strikeRank = weaponValue<kRules, &Columns::strikeRank>(weapon.weaponStrikeRank, creature);
  v.attack = weaponValue<kRules, &Columns::attack>(weapon.weaponAttack, creature);
  v.parry = weaponValue<kRules, &Columns::parry>(weapon.weaponParry, creature);
  v.armour = weaponValue<kRules, &Columns::armour>(weapon.weaponArmour, creature);
  return v;
}

}  // namespace bestiaron
