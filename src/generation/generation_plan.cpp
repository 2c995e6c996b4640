// planGeneration: the per-template part of generation.
#include "generation/generation_plan.h"

#include <algorithm>
#include <cmath>

#include "dice/random_source.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

CharacteristicPlan planCharacteristic(const std::array<float, 4>& dice) {
  CharacteristicPlan c;
  c.dice = loopCount(dice[0]);
  c.sides = dice[1];
  c.addend = dice[2];
  c.multiplier = dice[3];
  // In double, where neither the product nor the floor can overflow.
  const double sides = dice[1];
  // The + 1 counts the highest face: 6.5 sides can throw 7, since a face is the truncated product
  // plus one. Three dice of 6 sides give 3 x 7 = 21, well within the bound. NaN or infinite sides
  // fail the test and leave the dice to the float sum.
  c.integerSum = sides >= 0 && c.dice * (std::floor(sides) + 1) <= 0x1.0p24;
  c.fourDice = c.integerSum && c.dice <= 4;
  for (int k = 0; k < c.dice && k < 4; ++k) c.sidesOfDie[static_cast<std::size_t>(k)] = c.sides;
  return c;
}

}  // namespace

int shareClassOf(const HitLocationRow& row) {
  const std::string& c = row.shareClass;
  // Exactly one character from 1 to 4 counts; an empty text or "12" gives 0.
  if (c.size() != 1 || c[0] < '1' || c[0] > '4') return 0;
  return c[0] - '0';
}

// The plan copies the numbers it needs, so a template changed afterwards needs a new plan. `rules`
// settles only location shares and skill categories here; modifiers and bases follow
// generateCreature's own kRules.
GenerationPlan planGeneration(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                              bool chaosRoll, const GameRules& rules) {
  GenerationPlan plan;
  // Wide enough that seven int counts cannot overflow the sum.
  long long dice = 0;
  for (int i = 0; i < kCharacteristics; ++i) {
    plan.characteristic[i] = planCharacteristic(tmpl.abilityDice[i]);
    dice += plan.characteristic[i].dice;
  }
  if (dice >= 1 && dice <= RandomSource::kBlock) plan.takenDice = static_cast<int>(dice);
  plan.allFourDice =
      plan.takenDice > 0 && std::all_of(plan.characteristic.begin(), plan.characteristic.end(),
                                        [](const CharacteristicPlan& c) { return c.fourDice; });

  const float table = roundHalfEven(tmpl.bodyType);
  // NaN fails both comparisons, so the cast to an index below happens only for a table number in
  // range.
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  plan.locations = std::min(loopCount(tmpl.locationCount), kMaxLocations);
  for (int r = 1; r <= plan.locations; ++r) {
    const int shareClass =
        knownTable ? shareClassOf(tables.hitLocation[static_cast<int>(table)][r]) : 0;
    plan.negativeShare[r - 1] = negativeShareOf(static_cast<float>(shareClass), rules);
  }
  // Also true for no locations at all; shareOutLocationHp then stores nothing.
  plan.everyLocationShared =
      std::none_of(plan.negativeShare.begin(), plan.negativeShare.begin() + plan.locations,
                   [](float share) { return share == 0; });

  plan.skills = std::min(loopCount(tmpl.skillCount), kMaxSkills);
  for (int i = 0; i < plan.skills; ++i) {
    const SkillRow& row = tmpl.skills[i];
    const float number = roundHalfEven(row.skillNumber);
    // The loader keeps skill numbers within 1 to 35; anything else has no base.
    plan.skillCategory[i] =
        number >= 0 && number <= 35 ? categoryOfSkill(static_cast<int>(number), rules) : 0;
    // Index 0 makes the skill's value its percent alone, as setSkillValues keeps base[0] at 0.
    plan.skillBaseIndex[i] = plan.skillCategory[i] == 0 ? 0 : static_cast<int>(number);
    plan.skillPercent[i] = row.skillPercent;
  }
  plan.chaos = chaosRoll ? &chaosLines() : nullptr;
  return plan;
}

}  // namespace bestiaron
