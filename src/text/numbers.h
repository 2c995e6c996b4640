// The three roundings of the rules, each in one place, and the loop bound of
// a count. Every value of the rules is a single-precision real.
#pragma once

#include <cmath>

namespace bestiaron {

// intFloor and roundHalfEven give what std::floor and std::nearbyint give
// for every float (signed zeros, infinities and quiet NaN included;
// signalling NaN, which no arithmetic or parsed number gives, the library
// itself treats differently from build to build), in a few instructions: at
// the x86-64 baseline (SSE2) the compiler has no rounding instruction and
// makes std::floor and std::nearbyint long sequences or library calls, and
// generation rounds dozens of times per individual.

// To the nearest whole number, a half going to the even neighbour
// (10.5 -> 10, 11.5 -> 12): hit points and indices.
inline float roundHalfEven(float v) {
  const float magnitude = std::fabs(v);
  if (!(magnitude < 0x1.0p23f)) return v;
  // Below 2^23, adding 2^23 leaves no fraction, and the addition rounds as
  // nearbyint does in the default rounding mode (the one the program runs
  // in); the subtraction is exact.
  return std::copysign((magnitude + 0x1.0p23f) - 0x1.0p23f, v);
}

// INT of the rules: the largest whole number not above v.
inline float intFloor(float v) {
  // From 2^23 on every float is whole; infinities and NaN stay as they are.
  if (!(std::fabs(v) < 0x1.0p23f)) return v;
  // Toward zero, then one lower for a fraction below zero, in integers: a
  // comparison of floats would become a branch, and the sign of a fraction
  // is as random as the dice. A whole result has the sign of v (-0 stays -0).
  int whole = static_cast<int>(v);
  whole -= static_cast<float>(whole) > v;
  return std::copysign(static_cast<float>(whole), v);
}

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
