// The three roundings of the rules, each in one place, and the loop bound of
// a count. Every value of the rules is a single-precision real.
#pragma once

#include <cmath>

namespace bestiaron {

// To the nearest whole number, a half going to the even neighbour
// (10.5 -> 10, 11.5 -> 12): hit points and indices.
inline float roundHalfEven(float v) { return std::nearbyint(v); }

// INT of the rules: the largest whole number not above v.
inline float intFloor(float v) { return std::floor(v); }

// Halves away from zero; for showing a number in a formatted field only.
inline double roundHalfAway(double v) { return std::round(v); }

// How many rows a loop "for k = 1 to count" runs when it compares as reals:
// none below 1, the whole part otherwise. Callers bound the result by their
// table size; the loader rejects counts above it.
inline int loopCount(float count) {
  if (!(count >= 1.0f)) return 0;
  if (count > 2.0e9f) return 2000000000;
  return static_cast<int>(count);
}

}  // namespace bestiaron
