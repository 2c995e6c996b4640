// The chaos feature table and its roll.
#pragma once

#include <string>

#include "chaos/chaos_state.h"
#include "dice/random_source.h"

namespace bestiaron {

// One roll of the table (1D95 while chaosTwoLines is 1, else 1D100),
// nested rolls included.
void rollChaosFeature(ChaosState& chaos, RandomSource& random);

// The row of a given result 1..100 applied directly, for tests and for the
// nested rolls.
void applyChaosRow(int result, ChaosState& chaos, RandomSource& random);

// `value` right-aligned in `width` characters, full-width digits and
// ideographic spaces, Shift-JIS.
std::string fullWidthNumber(int value, int width);

}  // namespace bestiaron
