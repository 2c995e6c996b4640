// The distribution of one number of a creature: every value it can take, as
// the program holds it (a single-precision float), with its probability.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bestiaron::stats {

// Values increasing, each once (+0 stands for both zeros; NaN, which only an
// overflowing template can make, sorts last). Every listed value can occur,
// even where its probability has underflowed to 0, as in the far tails of
// 10000 dice: the first and last values are the true extremes.
struct Pmf {
  std::vector<float> value;
  std::vector<double> prob;

  std::size_t size() const { return value.size(); }
  bool empty() const { return value.empty(); }
  double total() const;
};

// The order of values: NaN after everything, all NaNs the same value.
bool valueLess(float a, float b);
bool sameValue(float a, float b);

// One value for certain.
Pmf pointPmf(float v);

// Distributions larger than this, or operations visiting more pairs of values,
// are refused rather than left to run for minutes: no template the loader
// accepts comes near them except through fractional multipliers on thousands
// of dice, whose float values then hardly ever coincide.
inline constexpr std::size_t kMaxSupport = std::size_t{1} << 22;
inline constexpr std::size_t kMaxWork = std::size_t{1} << 24;

// A distribution that would pass those limits.
class StatsLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The work of one computation, counted against kMaxWork.
class WorkBudget {
 public:
  void charge(std::size_t steps);

 private:
  std::size_t used_ = 0;
};

// Throws StatsLimitError when a distribution of `n` values is too large.
void checkSupport(std::size_t n);

// Sorts and merges unordered (value, probability) pairs.
Pmf fromPairs(std::vector<std::pair<float, double>> pairs);

// The distribution of f(x): f evaluated at every value, equal results merged.
template <class F>
Pmf mapValues(const Pmf& in, F f) {
  std::vector<std::pair<float, double>> pairs;
  pairs.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) pairs.emplace_back(f(in.value[i]), in.prob[i]);
  return fromPairs(std::move(pairs));
}

namespace detail {

// Calls run(i, end) for each run [i, end) of consecutive values with the same
// key. The key must be monotone in the value (either way): runs are found by
// galloping and bisection, so a long run costs a few evaluations of the key
// instead of one per value.
template <class Key, class Run>
void forEachRun(const Pmf& in, Key key, Run run) {
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    const auto k = key(in.value[i]);
    std::size_t end = i + 1;
    if (end < n && key(in.value[end]) == k) {
      std::size_t known = end, step = 1;
      while (known + step < n && key(in.value[known + step]) == k) {
        known += step;
        step *= 2;
      }
      std::size_t beyond = known + step < n ? known + step : n;
      while (beyond - known > 1) {
        const std::size_t mid = known + (beyond - known) / 2;
        if (key(in.value[mid]) == k)
          known = mid;
        else
          beyond = mid;
      }
      end = beyond;
    }
    run(i, end);
    i = end;
  }
}

double probabilityOf(const Pmf& in, std::size_t from, std::size_t to);
Pmf fromRuns(std::vector<std::pair<float, double>> runs);

}  // namespace detail

// mapValues for an f that is monotone (either way) over the values, as most
// rules of generation are: a long run of one result (a capped influence, a
// rounded share) costs a few evaluations of f.
template <class F>
Pmf mapMonotone(const Pmf& in, F f) {
  std::vector<std::pair<float, double>> runs;
  // Results compared as bits of +0-normalised floats, so that NaN runs too.
  auto key = [&f](float v) { return std::bit_cast<std::uint32_t>(f(v) + 0.0f); };
  detail::forEachRun(in, key, [&](std::size_t i, std::size_t end) {
    runs.emplace_back(f(in.value[i]) + 0.0f, detail::probabilityOf(in, i, end));
  });
  return detail::fromRuns(std::move(runs));
}

// The distribution of f(x) where f is constant wherever the monotone `key`
// is: f is evaluated once per run of equal keys. For rules that jump back and
// forth (a strike-rank step) over pieces that follow one another.
template <class Key, class F>
Pmf mapByMonotoneKey(const Pmf& in, Key key, F f) {
  std::vector<std::pair<float, double>> runs;
  detail::forEachRun(in, key, [&](std::size_t i, std::size_t end) {
    runs.emplace_back(f(in.value[i]), detail::probabilityOf(in, i, end));
  });
  return detail::fromRuns(std::move(runs));
}

// The weighted sum of distributions (a mixture), each part scaled by its
// weight; the parts need not sum to 1.
Pmf mixture(const std::vector<std::pair<double, const Pmf*>>& parts, WorkBudget* budget = nullptr);

// `pmf` with every probability times `w`.
Pmf scaled(Pmf pmf, double w);

// What a reader of the distribution wants to know. Percentiles are the
// smallest value whose cumulative probability reaches p.
struct Summary {
  float min = 0;
  float max = 0;
  double mean = 0;
  double sd = 0;
  float median = 0;
  float p5 = 0;
  float p95 = 0;
};

Summary summarize(const Pmf& pmf);

// The smallest value whose cumulative probability reaches p.
float percentile(const Pmf& pmf, double p);

}  // namespace bestiaron::stats
