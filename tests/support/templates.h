// Creature templates built in code for generation tests.
#pragma once

#include <array>

#include "library/creature_template.h"

namespace bestiaron::testing {

// Every characteristic fixed (no dice, the value as addend, multiplier 1).
inline CreatureTemplate fixedTemplate(const std::array<float, kCharacteristics>& values) {
  CreatureTemplate t;
  for (int i = 0; i < kCharacteristics; ++i) t.abilityDice[i] = {0, 6, values[i], 1};
  t.bodyType = 1;
  t.locationCount = 7;
  return t;
}

// 3D6 for every characteristic, on the first hit-location table.
inline CreatureTemplate threeD6Template() {
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {3, 6, 0, 1};
  t.bodyType = 1;
  t.locationCount = 7;
  return t;
}

}  // namespace bestiaron::testing
