// Sums of independent numbers under the program's float arithmetic: the
// distribution of fl(x + y), and of a die added to itself n times.
#pragma once

#include <cstdint>
#include <vector>

#include "stats/pmf.h"

namespace bestiaron::stats {

// A dense array may cover this many grid steps (128 MiB of doubles).
inline constexpr std::int64_t kMaxDenseSpan = std::int64_t{1} << 24;
// Up to this many pairs of values a convolution is done pair by pair; it is
// then exact to the last bit for the dyadic probabilities of dice.
inline constexpr std::size_t kDirectPairs = std::size_t{1} << 22;

// The distribution of the float sum x + y, x and y independent. Where every
// sum is exact in single precision (values on a common binary grid, small
// enough), it is a convolution, direct or by FFT; otherwise each pair is
// added and rounded as generation rounds it.
Pmf addPmf(const Pmf& a, const Pmf& b, WorkBudget* budget = nullptr);

// The float sum of n independent draws of `face`, added one by one to 0 as
// rollDice adds its dice; the point 0 for n = 0.
Pmf repeatedSum(const Pmf& face, int n, WorkBudget* budget = nullptr);

// The linear convolution of two probability vectors (exposed for tests):
// direct for small inputs, by FFT for large ones, where values below the
// transform's rounding are set to 0.
std::vector<double> convolveDense(const std::vector<double>& a, const std::vector<double>& b);
std::vector<double> convolveByFft(const std::vector<double>& a, const std::vector<double>& b);

// The binary grid of a distribution: the largest e such that every value is
// a whole multiple of 2^e (0 for a distribution of zeros), or nothing when a
// value is not finite.
struct Grid {
  bool finite = true;
  int exponent = 0;
  double maxAbs = 0;
};
Grid gridOf(const Pmf& pmf);
Grid gridOf(float v);
Grid commonGrid(const Grid& a, const Grid& b);
// Whether sums of values of the grid up to `maxAbs` are all exact floats.
bool exactOnGrid(int exponent, double maxAbs);

}  // namespace bestiaron::stats
