// generateCreatureValues: the values of one individual of the loaded
// template, in the order the rules give, since that order decides which
// random values go where.
#include "generation/generate.h"

#include "text/numbers.h"

namespace bestiaron {

namespace {

enum Characteristic { kStr, kCon, kSiz, kInt, kPow, kDex, kApp };

void rollCharacteristics(const CreatureTemplate& tmpl, RandomSource& random,
                         const std::array<float, 8>& chaosBonus, GeneratedCreature& out) {
  for (int i = 0; i < kCharacteristics; ++i) {
    const auto& dice = tmpl.abilityDice[i];
    const float total = rollDice(random, dice[0], dice[1], dice[2]);
    // The multiplier covers dice and addend; the chaos bonus comes after it.
    out.charValue[i] = dice[3] * total + chaosBonus[i + 1];
  }
}

void deriveValues(GeneratedCreature& out) {
  const auto& c = out.charValue;
  out.magicPoints = c[kPow];
  out.fatiguePoints = c[kStr] + c[kCon];
  out.hitPoints = roundHalfEven((c[kCon] + c[kSiz]) / 2);
  out.damageBonus = damageBonusText(c[kStr] + c[kSiz]);
  out.dexStrikeRank = static_cast<float>(strikeRankStep(c[kDex]));
  out.baseStrikeRank = static_cast<float>(strikeRankStep(c[kSiz]) - 1) + out.dexStrikeRank;
}

}  // namespace

void generateCreatureValues(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                            RandomSource& random, const std::array<float, 8>& chaosBonus,
                            GeneratedCreature& out) {
  rollCharacteristics(tmpl, random, chaosBonus, out);
  deriveValues(out);
  shareOutLocationHp(tmpl, tables, out);
  setSkillValues(tmpl, out);
}

}  // namespace bestiaron
