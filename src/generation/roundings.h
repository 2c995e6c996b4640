// intFloor and roundHalfEven of library/numbers.h, the same for every float
// (signed zeros, infinities and quiet NaN included; signalling NaN, which no
// arithmetic or parsed number gives, the library itself treats differently
// from build to build), in a few instructions: at the
// x86-64 baseline (SSE2) the compiler has no rounding instruction and makes
// std::floor and std::nearbyint long sequences or library calls.
#pragma once

#include <cmath>

namespace bestiaron {

// The largest whole number not above v.
inline float fastIntFloor(float v) {
  // From 2^23 on every float is whole; infinities and NaN stay as they are.
  if (!(std::fabs(v) < 0x1.0p23f)) return v;
  // Toward zero, then one lower for a fraction below zero, in integers: a
  // comparison of floats would become a branch, and the sign of a fraction
  // is as random as the dice. A whole result has the sign of v (-0 stays -0).
  int whole = static_cast<int>(v);
  whole -= static_cast<float>(whole) > v;
  return std::copysign(static_cast<float>(whole), v);
}

// To the nearest whole number, a half going to the even neighbour (in the
// default rounding mode, the one the program runs in).
inline float fastRoundHalfEven(float v) {
  const float magnitude = std::fabs(v);
  if (!(magnitude < 0x1.0p23f)) return v;
  // Below 2^23, adding 2^23 leaves no fraction, and the addition rounds as
  // nearbyint does; the subtraction is exact.
  return std::copysign((magnitude + 0x1.0p23f) - 0x1.0p23f, v);
}

}  // namespace bestiaron
