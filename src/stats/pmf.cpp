// Distributions over float values: merging, mixtures and their summary.
#include "stats/pmf.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace bestiaron::stats {

double Pmf::total() const {
  double sum = 0;
  for (double p : prob) sum += p;
  return sum;
}

// NaN sorts after every number and equal to itself. Plain < would call NaN equivalent to every
// number, which is no valid ordering for a sort.
bool valueLess(float a, float b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Agrees with valueLess: two values are the same exactly when neither is less than the other.
bool sameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Adding +0 turns -0 into +0, as fromPairs does.
Pmf pointPmf(float v) { return Pmf{{v + 0.0f}, {1.0}}; }

void WorkBudget::charge(std::size_t steps) {
  // Added before the check, so a budget once exceeded keeps throwing on later charges. Reaching
  // kMaxWork exactly is still allowed.
  used_ += steps;
  if (used_ > kMaxWork)
    throw StatsLimitError("too large: over " + std::to_string(kMaxWork) + " steps");
}

void checkSupport(std::size_t n) {
  if (n > kMaxSupport)
    throw StatsLimitError("too large: over " + std::to_string(kMaxSupport) + " values");
}

Pmf fromPairs(std::vector<std::pair<float, double>> pairs) {
  // +0.0f makes -0 the same key as +0.
  for (auto& pair : pairs) pair.first += 0.0f;
  // Stable, so that equal values keep their input order and their probabilities are added, and
  // rounded, in that order.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return valueLess(a.first, b.first); });
  Pmf out;
  // Sorted input puts equal values side by side: (2, 0.25), (1, 0.5), (2, 0.25) becomes 1 and 2
  // with 0.5 each.
  for (const auto& [v, p] : pairs) {
    if (!out.empty() && sameValue(out.value.back(), v)) {
      out.prob.back() += p;
    } else {
      out.value.push_back(v);
      out.prob.push_back(p);
    }
  }
  return out;
}

namespace detail {

// Sums the half-open range from `from` up to but not including `to`.
double probabilityOf(const Pmf& in, std::size_t from, std::size_t to) {
  double p = 0;
  for (std::size_t k = from; k < to; ++k) p += in.prob[k];
  return p;
}

Pmf fromRuns(std::vector<std::pair<float, double>> runs) {
  // Runs of a monotone map come out sorted one way or the other; anything
  // else is sorted and merged.
  bool rising = true, falling = true;
  // Equal neighbours clear both flags: 3, 5, 5 is neither rising nor falling here and goes to
  // fromPairs, which merges the fives. Empty input or a single run leaves both set and is copied
  // as it stands.
  for (std::size_t k = 1; k < runs.size(); ++k) {
    if (!valueLess(runs[k - 1].first, runs[k].first)) rising = false;
    if (!valueLess(runs[k].first, runs[k - 1].first)) falling = false;
  }
  if (!rising && !falling) return fromPairs(std::move(runs));
  if (!rising) std::reverse(runs.begin(), runs.end());
  Pmf out;
  out.value.reserve(runs.size());
  out.prob.reserve(runs.size());
  for (const auto& [v, p] : runs) {
    out.value.push_back(v + 0.0f);
    out.prob.push_back(p);
  }
  return out;
}

}  // namespace detail

Pmf scaled(Pmf pmf, double w) {
  for (double& p : pmf.prob) p *= w;
  return pmf;
}

namespace {

// Two sorted distributions, weighted, into one.
Pmf mergeTwo(const Pmf& a, double wa, const Pmf& b, double wb) {
  Pmf out;
  out.value.reserve(a.size() + b.size());
  out.prob.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // Both inputs must be strictly increasing; the output then is too, with no further sort.
    if (j == b.size() || (i < a.size() && valueLess(a.value[i], b.value[j]))) {
      out.value.push_back(a.value[i]);
      out.prob.push_back(a.prob[i] * wa);
      ++i;
    } else if (i == a.size() || valueLess(b.value[j], a.value[i])) {
      out.value.push_back(b.value[j]);
      out.prob.push_back(b.prob[j] * wb);
      ++j;
    } else {
      // Neither value is less, so they are the same, NaN included, and share one entry.
      out.value.push_back(a.value[i]);
      out.prob.push_back(a.prob[i] * wa + b.prob[j] * wb);
      ++i;
      ++j;
    }
  }
  return out;
}

}  // namespace

Pmf mixture(const std::vector<std::pair<double, const Pmf*>>& parts, WorkBudget* budget) {
  if (parts.empty()) return {};
  // Pairwise, as in a merge sort: each value is copied about log2(parts)
  // times instead of once per part.
  std::vector<Pmf> level;
  level.reserve((parts.size() + 1) / 2);
  for (std::size_t k = 0; k < parts.size(); k += 2) {
    // The weights are applied in this first round only; later rounds merge with 1.0. They are not
    // normalised, so the result's total follows from them.
    if (k + 1 < parts.size())
      level.push_back(
          mergeTwo(*parts[k].second, parts[k].first, *parts[k + 1].second, parts[k + 1].first));
    else
      level.push_back(scaled(*parts[k].second, parts[k].first));
    if (budget) budget->charge(level.back().size());
    checkSupport(level.back().size());
  }
  // Five parts make three distributions in the first round, then two, then one; an odd one out is
  // carried along unchanged.
  while (level.size() > 1) {
    std::vector<Pmf> next;
    next.reserve((level.size() + 1) / 2);
    for (std::size_t k = 0; k < level.size(); k += 2) {
      if (k + 1 < level.size())
        next.push_back(mergeTwo(level[k], 1.0, level[k + 1], 1.0));
      else
        next.push_back(std::move(level[k]));
      if (budget) budget->charge(next.back().size());
      checkSupport(next.back().size());
    }
    level = std::move(next);
  }
  // The element of a local vector would be copied without the move.
  return std::move(level.front());
}

float percentile(const Pmf& pmf, double p) {
  // Accumulated in long double, so that a cumulative probability that is
  // exactly p in the program's arithmetic (1/2 for a fair coin) reaches it;
  // and compared with room for the rounding of a mixture (a few units in
  // the last place of each weight), so that an exact 1/2 reached through
  // one stays 1/2: a shortfall below 2^-44 of the total is taken for that
  // rounding, far finer than any difference a table could ever show.
  long double cumulative = 0;
  const long double total = pmf.total();
  const long double target = p * total - total * 0x1p-44L;
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    cumulative += pmf.prob[i];
    if (cumulative >= target && pmf.prob[i] > 0) return pmf.value[i];
  }
  return pmf.value.back();
}

Summary summarize(const Pmf& pmf) {
  Summary s;
  if (pmf.empty()) return s;
  s.min = pmf.value.front();
  s.max = pmf.value.back();
  long double total = 0, sum = 0;
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    total += pmf.prob[i];
    sum += pmf.prob[i] * static_cast<long double>(pmf.value[i]);
  }
  const long double mean = sum / total;
  // A second pass around the finished mean avoids subtracting two large, nearly equal numbers.
  // Values 1 and 3 at 0.5 each have mean 2, squares 1 and so sd 1.
  long double squares = 0;
  for (std::size_t i = 0; i < pmf.size(); ++i) {
    const long double d = static_cast<long double>(pmf.value[i]) - mean;
    squares += pmf.prob[i] * d * d;
  }
  s.mean = static_cast<double>(mean);
  s.sd = static_cast<double>(std::sqrt(squares / total));
  s.median = percentile(pmf, 0.5);
  s.p5 = percentile(pmf, 0.05);
  s.p95 = percentile(pmf, 0.95);
  return s;
}

}  // namespace bestiaron::stats
