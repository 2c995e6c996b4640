// Generation: one individual of a loaded template.
#pragma once

#include <cstring>
#include <string>

#include "chaos/chaos_state.h"
#include "dice/random_source.h"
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
// The same for the sums of the four commonest texts, without a library call
// or a branch on which of them it is; the others go to setDamageBonusText.
inline void setCommonDamageBonusText(float sum, std::string& text) {
  static constexpr float kLow[] = {1, 13, 25, 33};
  static constexpr float kHigh[] = {12, 24, 32, 40};
  static constexpr char kText[][5] = {"-1d4", "   0", " 1d4", " 1d6"};
  const int row = (sum >= 13) + (sum >= 25) + (sum >= 33);
  if (sum >= kLow[row] && sum <= kHigh[row]) [[likely]] {
    if (text.size() != 4) text.resize(4);
    std::memcpy(text.data(), kText[row], 4);
  } else {
    setDamageBonusText(sum, text);
  }
}

// 4 for 1 to 9, 3 for 10 to 15, 2 for 16 to 19, 1 from 20, else 0.
inline int strikeRankStep(float v) {
  // Without branches: which step a rolled value takes is as random as the dice.
  return 4 * ((v >= 1) & (v <= 9)) + 3 * ((v >= 10) & (v <= 15)) + 2 * ((v >= 16) & (v <= 19)) +
         (v >= 20);
}

// The hit points of one location: hitPoints times the share of its class
// (1 to 4), rounded up through a single-precision product; 0 for any other
// class.
inline float locationShare(float hitPoints, float shareClass) {
  const float negativeShare = negativeShareOf(shareClass);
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

// Strike rank, attack, parry and armour of one weapon line.
WeaponLineValues weaponLineValues(const WeaponRow& weapon, const GeneratedCreature& creature);

}  // namespace bestiaron
