// Exact distributions of dice as rollDice throws them: a die is one of 2^24
// equally likely random units r, showing INT(r x sides) + 1 in float.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stats/pmf.h"

namespace bestiaron::stats {

inline constexpr std::uint32_t kRandomUnits = std::uint32_t{1} << 24;

// What one die of `sides` shows for the random unit m x 2^-24, with the
// float operations of rollDice.
float dieFace(std::uint32_t m, float sides);

// Each face of the die with the number of units that show it (summing to
// 2^24), faces increasing. Found face by face: the units showing one face
// are an interval, since the face never falls as r rises (nor rises, for
// negative sides), and each interval's end is computed from the sides and
// then checked with the float operations themselves.
std::vector<std::pair<float, std::uint32_t>> dieFaceCounts(float sides);

// The same as probabilities.
Pmf dieFaces(float sides);

// rollDice's total without the addend: the float sum of loopCount(count)
// dice of `sides`.
Pmf diceSum(float count, float sides, WorkBudget* budget = nullptr);

}  // namespace bestiaron::stats
