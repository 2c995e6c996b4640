// Sums of independent numbers: exact convolutions where float addition is
// exact, pair by pair rounding where it is not.
#include "stats/convolution.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <limits>
#include <memory>

#include "stats/fft.h"

namespace bestiaron::stats {

namespace {

// The grid exponent of a distribution of zeros only: no constraint.
constexpr int kNoExponent = std::numeric_limits<int>::max();

// Index intervals [first, last] of the values that can occur.
using Run = std::pair<std::int64_t, std::int64_t>;

// A distribution on its grid: index i stands for (offset + i) x 2^exponent.
struct Dense {
  int exponent = 0;
  std::int64_t offset = 0;
  std::vector<double> prob;
  std::vector<Run> runs;  // relative to offset
};

// 2^e as a double (exact for the exponents of floats).
double powerOfTwo(int e) { return std::ldexp(1.0, e); }

std::int64_t gridIndex(float v, int exponent) {
  return static_cast<std::int64_t>(static_cast<double>(v) * powerOfTwo(-exponent));
}

// The grid indices of sorted values, one scale for all.
std::vector<std::int64_t> gridIndices(const Pmf& pmf, int exponent) {
  const double scale = powerOfTwo(-exponent);
  std::vector<std::int64_t> out(pmf.size());
  for (std::size_t i = 0; i < pmf.size(); ++i)
    out[i] = static_cast<std::int64_t>(static_cast<double>(pmf.value[i]) * scale);
  return out;
}

Dense toDense(const Pmf& pmf, int exponent) {
  Dense d;
  d.exponent = exponent;
  const std::vector<std::int64_t> index = gridIndices(pmf, exponent);
  d.offset = index.front();
  d.prob.assign(static_cast<std::size_t>(index.back() - d.offset + 1), 0);
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    const std::int64_t k = index[i] - d.offset;
    d.prob[static_cast<std::size_t>(k)] = pmf.prob[i];
    if (!d.runs.empty() && d.runs.back().second + 1 == k)
      d.runs.back().second = k;
    else
      d.runs.emplace_back(k, k);
  }
  return d;
}

Pmf fromDense(const Dense& d) {
  Pmf out;
  std::size_t n = 0;
  for (const Run& r : d.runs) n += static_cast<std::size_t>(r.second - r.first + 1);
  checkSupport(n);
  out.value.reserve(n);
  out.prob.reserve(n);
  const double scale = powerOfTwo(d.exponent);
  for (const Run& r : d.runs) {
    for (std::int64_t k = r.first; k <= r.second; ++k) {
      out.value.push_back(static_cast<float>(static_cast<double>(d.offset + k) * scale) + 0.0f);
      out.prob.push_back(std::max(0.0, d.prob[static_cast<std::size_t>(k)]));
    }
  }
  return out;
}

std::vector<double> convolveDirect(const std::vector<double>& a, const std::vector<double>& b) {
  const std::vector<double>& small = a.size() <= b.size() ? a : b;
  const std::vector<double>& large = a.size() <= b.size() ? b : a;
  std::vector<double> out(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < small.size(); ++i) {
    const double w = small[i];
    if (w == 0) continue;
    double* o = out.data() + i;
    for (std::size_t j = 0; j < large.size(); ++j) o[j] += w * large[j];
  }
  return out;
}

std::size_t fftLength(std::size_t n) { return std::max<std::size_t>(2, std::bit_ceil(n)); }

double norm2(const std::vector<double>& x) {
  double s = 0;
  for (double v : x) s += v * v;
  return std::sqrt(s);
}

// Intervals of every sum of an index of `a` and one of `b`.
std::vector<Run> sumRuns(const std::vector<Run>& a, const std::vector<Run>& b) {
  std::vector<Run> sums;
  sums.reserve(a.size() * b.size());
  for (const Run& x : a)
    for (const Run& y : b) sums.emplace_back(x.first + y.first, x.second + y.second);
  std::sort(sums.begin(), sums.end());
  std::vector<Run> out;
  for (const Run& r : sums) {
    if (!out.empty() && r.first <= out.back().second + 1)
      out.back().second = std::max(out.back().second, r.second);
    else
      out.push_back(r);
  }
  return out;
}

std::vector<double> indicator(const std::vector<Run>& runs, std::size_t size) {
  std::vector<double> x(size, 0.0);
  for (const Run& r : runs) std::fill(x.begin() + r.first, x.begin() + r.second + 1, 1.0);
  return x;
}

// The runs of possible sums; for many runs on both sides through the counts
// of an indicator convolution, which are whole numbers well above its
// rounding.
std::vector<Run> possibleSums(const Dense& a, const Dense& b) {
  if (a.runs.size() * b.runs.size() <= (std::size_t{1} << 20)) return sumRuns(a.runs, b.runs);
  const std::vector<double> counts =
      convolveDense(indicator(a.runs, a.prob.size()), indicator(b.runs, b.prob.size()));
  std::vector<Run> out;
  for (std::size_t k = 0; k < counts.size(); ++k) {
    if (counts[k] < 0.5) continue;
    const auto i = static_cast<std::int64_t>(k);
    if (!out.empty() && out.back().second + 1 == i)
      out.back().second = i;
    else
      out.emplace_back(i, i);
  }
  return out;
}

Dense convolve(const Dense& a, const Dense& b, WorkBudget* budget) {
  if (budget) {
    // A pair of values costs a step; a transform of n values about n log2 n
    // butterflies, four of which take about as long as a step.
    const std::size_t n = a.prob.size() + b.prob.size();
    budget->charge(std::min(a.prob.size() * b.prob.size(),
                            n * static_cast<std::size_t>(std::bit_width(n)) / 4));
  }
  Dense out;
  out.exponent = a.exponent;
  out.offset = a.offset + b.offset;
  out.prob = convolveDense(a.prob, b.prob);
  out.runs = possibleSums(a, b);
  return out;
}

// Every pair added in float and rounded: for values off a common grid.
Pmf addRounded(const Pmf& a, const Pmf& b, WorkBudget* budget) {
  const Pmf& small = a.size() <= b.size() ? a : b;
  const Pmf& large = a.size() <= b.size() ? b : a;
  const std::size_t pairs = small.size() * large.size();
  if (pairs > kMaxWork)
    throw StatsLimitError("too large: over " + std::to_string(kMaxWork) + " steps");
  if (budget) budget->charge(pairs);
  // For one value of the smaller side, the sums rise with the larger side's
  // values (float addition is monotone): one sorted run each.
  std::vector<Pmf> runs(small.size());
  for (std::size_t i = 0; i < small.size(); ++i) {
    Pmf& run = runs[i];
    run.value.reserve(large.size());
    run.prob.reserve(large.size());
    bool sorted = true;
    for (std::size_t j = 0; j < large.size(); ++j) {
      const float v = (large.value[j] + small.value[i]) + 0.0f;
      const double p = large.prob[j] * small.prob[i];
      if (!run.empty() && sameValue(run.value.back(), v)) {
        run.prob.back() += p;
        continue;
      }
      if (!run.empty() && valueLess(v, run.value.back())) sorted = false;
      run.value.push_back(v);
      run.prob.push_back(p);
    }
    if (!sorted) {
      std::vector<std::pair<float, double>> pairsOfRun;
      for (std::size_t k = 0; k < run.size(); ++k)
        pairsOfRun.emplace_back(run.value[k], run.prob[k]);
      run = fromPairs(std::move(pairsOfRun));
    }
  }
  std::vector<std::pair<double, const Pmf*>> parts;
  parts.reserve(runs.size());
  for (const Pmf& run : runs) parts.emplace_back(1.0, &run);
  return mixture(parts, budget);
}

// Pair by pair into a dense accumulator: exact sums of grid values. It runs
// thousands of times for a creature on a few values each, so its scratch
// is one allocation and its result is sized before it is filled.
Pmf addDirect(const Pmf& a, const Pmf& b, int exponent, std::int64_t span) {
  const std::int64_t base =
      gridIndex(a.value.front(), exponent) + gridIndex(b.value.front(), exponent);
  struct Cell {
    double prob = 0;
    bool seen = false;
  };
  std::vector<Cell> acc(static_cast<std::size_t>(span));
  const std::vector<std::int64_t> aIndex = gridIndices(a, exponent);
  const std::vector<std::int64_t> bIndex = gridIndices(b, exponent);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::int64_t ai = aIndex[i] - base;
    const double pa = a.prob[i];
    for (std::size_t j = 0; j < b.size(); ++j) {
      Cell& cell = acc[static_cast<std::size_t>(ai + bIndex[j])];
      cell.prob += pa * b.prob[j];
      cell.seen = true;
    }
  }
  std::size_t count = 0;
  for (const Cell& cell : acc) count += cell.seen ? 1 : 0;
  checkSupport(count);
  Pmf out;
  out.value.reserve(count);
  out.prob.reserve(count);
  const double scale = powerOfTwo(exponent);
  for (std::size_t k = 0; k < acc.size(); ++k) {
    if (!acc[k].seen) continue;
    out.value.push_back(
        static_cast<float>(static_cast<double>(base + static_cast<std::int64_t>(k)) * scale) +
        0.0f);
    out.prob.push_back(acc[k].prob);
  }
  return out;
}

int denseExponent(int exponent) { return exponent == kNoExponent ? 0 : exponent; }

}  // namespace

namespace {

// The exponent of v's lowest set bit, read off its bits: a float is
// mantissa x 2^(biased exponent - 150), the mantissa with its leading 1
// unless v is subnormal. kNoExponent for 0; false for what is not finite.
bool lowestBit(float v, int& exponent) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  if (biased == 0xFF) return false;
  std::uint32_t mantissa = bits & 0x7FFFFF;
  if (biased != 0) mantissa |= 0x800000;
  exponent = mantissa == 0 ? kNoExponent : std::max(biased, 1) - 150 + std::countr_zero(mantissa);
  return true;
}

}  // namespace

Grid gridOf(float v) {
  Grid g;
  g.finite = lowestBit(v, g.exponent);
  if (g.finite) g.maxAbs = std::fabs(static_cast<double>(v));
  return g;
}

Grid commonGrid(const Grid& a, const Grid& b) {
  Grid g;
  g.finite = a.finite && b.finite;
  g.exponent = std::min(a.exponent, b.exponent);
  g.maxAbs = std::max(a.maxAbs, b.maxAbs);
  return g;
}

Grid gridOf(const Pmf& pmf) {
  Grid g;
  g.exponent = kNoExponent;
  float largest = 0;
  for (float v : pmf.value) {
    int e;
    if (!lowestBit(v, e)) {
      g.finite = false;
      return g;
    }
    g.exponent = std::min(g.exponent, e);
    largest = std::max(largest, std::fabs(v));
  }
  g.maxAbs = largest;
  return g;
}

bool exactOnGrid(int exponent, double maxAbs) {
  if (maxAbs == 0) return true;
  return maxAbs * powerOfTwo(-denseExponent(exponent)) < 16777216.0;
}

std::vector<double> convolveByFft(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t outSize = a.size() + b.size() - 1;
  const std::size_t n = fftLength(outSize);
  const Fft fft(n);
  std::vector<std::complex<double>> z(n);
  if (&a == &b) {
    for (std::size_t k = 0; k < a.size(); ++k) z[k] = a[k];
    fft.forward(z);
    for (auto& c : z) c = {c.real() * c.real() - c.imag() * c.imag(), 2 * c.real() * c.imag()};
  } else {
    // Both inputs in one transform, a as the real and b as the imaginary
    // part: A_k B_k = (Z_k^2 - conj(Z_(n-k))^2) / 4i.
    for (std::size_t k = 0; k < a.size(); ++k) z[k].real(a[k]);
    for (std::size_t k = 0; k < b.size(); ++k) z[k].imag(b[k]);
    fft.forward(z);
    std::vector<std::complex<double>> product(n);
    for (std::size_t k = 0; k < n; ++k) {
      const std::complex<double> p = z[k], q = std::conj(z[(n - k) & (n - 1)]);
      const double re =
          (p.real() * p.real() - p.imag() * p.imag()) - (q.real() * q.real() - q.imag() * q.imag());
      const double im = 2 * p.real() * p.imag() - 2 * q.real() * q.imag();
      product[k] = {im / 4, -re / 4};  // (re + i im) / 4i
    }
    z = std::move(product);
  }
  fft.inverse(z);
  std::vector<double> result(n);
  for (std::size_t k = 0; k < n; ++k) result[k] = z[k].real();
  // The rounding of a transform convolution stays below about
  // eps log2(n) |a| |b| in every entry (|.| the Euclidean norm); what lies
  // below a generous multiple of that cannot be told from 0.
  const double noise = 64 * std::numeric_limits<double>::epsilon() *
                       std::log2(static_cast<double>(n)) * norm2(a) * norm2(b);
  std::vector<double> out(outSize);
  const double scale = 1.0 / static_cast<double>(n);
  for (std::size_t k = 0; k < outSize; ++k) {
    const double v = result[k] * scale;
    out[k] = v > noise ? v : 0.0;
  }
  return out;
}

std::vector<double> convolveDense(const std::vector<double>& a, const std::vector<double>& b) {
  // A pair costs a vectorised multiply-add; a transform convolution about
  // three transforms of n log2 n butterflies, each several times dearer.
  const std::size_t pairs = a.size() * b.size();
  const std::size_t n = a.size() + b.size();
  if (pairs <= kDirectPairs || pairs <= 4 * n * static_cast<std::size_t>(std::bit_width(n)))
    return convolveDirect(a, b);
  return convolveByFft(a, b);
}

Pmf addPmf(const Pmf& a, const Pmf& b, WorkBudget* budget) {
  if (a.empty() || b.empty()) return {};
  const Grid ga = gridOf(a), gb = gridOf(b);
  const Grid g = commonGrid(ga, gb);
  if (g.finite && exactOnGrid(g.exponent, ga.maxAbs + gb.maxAbs)) {
    const int e = denseExponent(g.exponent);
    const std::int64_t spanA = gridIndex(a.value.back(), e) - gridIndex(a.value.front(), e) + 1;
    const std::int64_t spanB = gridIndex(b.value.back(), e) - gridIndex(b.value.front(), e) + 1;
    const std::int64_t span = spanA + spanB - 1;
    if (span <= kMaxDenseSpan) {
      // Few pairs: straight into an accumulator, exact for the dyadic
      // probabilities of dice; many: as dense arrays.
      if (a.size() * b.size() <= kDirectPairs) {
        if (budget) budget->charge(a.size() * b.size());
        // A few values spread far apart would make a large, empty
        // accumulator: they are added pair by pair (exactly, on the grid).
        if (static_cast<std::size_t>(span) > 64 * a.size() * b.size() + 4096)
          return addRounded(a, b, budget);
        return addDirect(a, b, e, span);
      }
      return fromDense(convolve(toDense(a, e), toDense(b, e), budget));
    }
  }
  return addRounded(a, b, budget);
}

Pmf repeatedSum(const Pmf& face, int n, WorkBudget* budget) {
  if (n <= 0 || face.empty()) return pointPmf(0);
  if (n == 1) return mapValues(face, [](float v) { return v + 0.0f; });
  const Grid g = gridOf(face);
  if (g.finite && exactOnGrid(g.exponent, g.maxAbs * n)) {
    // Every partial sum is exact, so the sum is the n-fold convolution,
    // taken by repeated squaring. (Raising the transform to the n-th power
    // instead is about twice as fast for 10000 dice, but multiplies the
    // rounding by n: a thousand times the error of squaring.)
    const Dense one = toDense(face, denseExponent(g.exponent));
    const auto span = static_cast<double>(one.prob.size() - 1) * n + 1;
    if (span > static_cast<double>(kMaxSupport)) checkSupport(kMaxSupport + 1);
    Dense result;
    result.exponent = one.exponent;
    result.prob = {1.0};
    result.runs = {{0, 0}};
    Dense power = one;
    for (int k = n;;) {
      if (k & 1) result = convolve(result, power, budget);
      k >>= 1;
      if (k == 0) break;
      power = convolve(power, power, budget);
    }
    return fromDense(result);
  }
  // Sums that round: die by die, as rollDice adds them.
  Pmf sum = mapValues(face, [](float v) { return v + 0.0f; });
  for (int k = 2; k <= n; ++k) sum = addPmf(sum, face, budget);
  return sum;
}

}  // namespace bestiaron::stats
