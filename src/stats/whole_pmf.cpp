// addPmf and mixture on distributions of whole numbers, in buffers kept from
// one use to the next. Whole numbers below 2^24 are a grid on which every
// float sum is exact, so addPmf takes its accumulator or its dense arrays:
// for the few pairs of values these sums have, the accumulator, which is
// done here the same way (each sum's products added in the order of the
// pairs, a by a and b by b within), whatever grid addPmf finds them on.
#include "stats/whole_pmf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "stats/convolution.h"

namespace bestiaron::stats {

namespace {

constexpr double kExactBelow = 16777216.0;  // 2^24

Pmf pmfOf(WholeView v) {
  Pmf out;
  out.value.reserve(v.size);
  out.prob.assign(v.prob, v.prob + v.size);
  for (std::size_t k = 0; k < v.size; ++k) out.value.push_back(static_cast<float>(v.value[k]));
  return out;
}

// mergeTwo of mixture() with both weights 1: a value of one side keeps its
// probability (times 1), one of both adds them.
void mergeTwo(WholeView a, WholeView b, WholeParts& out) {
  out.reserveMore(a.size + b.size);
  std::size_t i = 0, j = 0;
  while (i < a.size && j < b.size) {
    if (a.value[i] < b.value[j]) {
      out.push(a.value[i], a.prob[i]);
      ++i;
    } else if (b.value[j] < a.value[i]) {
      out.push(b.value[j], b.prob[j]);
      ++j;
    } else {
      out.push(a.value[i], a.prob[i] + b.prob[j]);
      ++i;
      ++j;
    }
  }
  for (; i < a.size; ++i) out.push(a.value[i], a.prob[i]);
  for (; j < b.size; ++j) out.push(b.value[j], b.prob[j]);
  out.close();
}

void copyPart(WholeView a, WholeParts& out) {
  out.reserveMore(a.size);
  for (std::size_t i = 0; i < a.size; ++i) out.push(a.value[i], a.prob[i]);
  out.close();
}

void charge(WorkBudget* budget, std::size_t steps) {
  if (budget) budget->charge(steps);
}

}  // namespace

void WholeParts::add(const Pmf& pmf) {
  reserveMore(pmf.size());
  for (std::size_t k = 0; k < pmf.size(); ++k)
    push(static_cast<std::int32_t>(pmf.value[k]), pmf.prob[k]);
  close();
}

Pmf WholeParts::toPmf(std::size_t k) const { return pmfOf((*this)[k]); }

bool isWhole(const Pmf& pmf) {
  for (const float v : pmf.value)
    if (!(std::fabs(v) < static_cast<float>(kExactBelow)) ||
        v != static_cast<float>(static_cast<std::int32_t>(v)))
      return false;
  return true;
}

void addWhole(WholeView a, WholeView b, WorkBudget* budget, WholeScratch& scratch,
              WholeParts& out) {
  if (a.size == 0 || b.size == 0) {
    out.close();
    return;
  }
  const std::int64_t a0 = a.value[0], a1 = a.value[a.size - 1];
  const std::int64_t b0 = b.value[0], b1 = b.value[b.size - 1];
  const double maxAbs = static_cast<double>(std::max(std::llabs(a0), std::llabs(a1)) +
                                            std::max(std::llabs(b0), std::llabs(b1)));
  const std::size_t pairs = a.size * b.size;
  // The span on the grid of steps of 1; on a coarser grid that addPmf may
  // find (every value even, say) it is smaller still, so addPmf takes its
  // accumulator whenever this does.
  const std::int64_t span = (a1 - a0) + (b1 - b0) + 1;
  if (!(maxAbs < kExactBelow && pairs <= kDirectPairs && span <= kMaxDenseSpan &&
        static_cast<std::size_t>(span) <= 64 * pairs + 4096)) {
    out.add(addPmf(pmfOf(a), pmfOf(b), budget));
    return;
  }
  charge(budget, pairs);
  // The accumulator is all 0 between calls: each cell is cleared as it is
  // read. A large one (of 10000 dice) is not kept.
  const auto n = static_cast<std::size_t>(span);
  constexpr std::size_t kKept = std::size_t{1} << 16;
  std::vector<double> ownAcc;
  std::vector<std::uint8_t> ownSeen;
  if (n > kKept) {
    ownAcc.assign(n, 0.0);
    ownSeen.assign(n, 0);
  } else if (scratch.acc.size() < n) {
    scratch.acc.resize(n, 0.0);
    scratch.seen.resize(n, 0);
  }
  double* acc = n > kKept ? ownAcc.data() : scratch.acc.data();
  std::uint8_t* seen = n > kKept ? ownSeen.data() : scratch.seen.data();
  const auto base = static_cast<std::int32_t>(a0 + b0);
  if (b1 - b0 + 1 == static_cast<std::int64_t>(b.size)) {
    // b's values one after another (a die's sum, a capped influence): the
    // same products added to a run of cells, which the compiler can do
    // several at a time (without contracting them: -ffp-contract=off).
    // The cells met are the union of the runs, which start as a's values
    // rise: each run's new cells are those past the end of the one before.
    const double* pb = b.prob;
    std::size_t count = 0, end = 0;
    for (std::size_t i = 0; i < a.size; ++i) {
      const auto at = static_cast<std::size_t>(a.value[i] - a0);
      double* o = acc + at;
      const double pa = a.prob[i];
      for (std::size_t j = 0; j < b.size; ++j) o[j] += pa * pb[j];
      count += at + b.size - std::max(at, end);
      end = at + b.size;
    }
    if (count > kMaxSupport) {
      std::fill(acc, acc + n, 0.0);
      checkSupport(count);
    }
    out.reserveMore(count);
    end = 0;
    for (std::size_t i = 0; i < a.size; ++i) {
      const auto at = static_cast<std::size_t>(a.value[i] - a0);
      for (std::size_t k = std::max(at, end); k < at + b.size; ++k) {
        out.push(base + static_cast<std::int32_t>(k), acc[k]);
        acc[k] = 0;
      }
      end = at + b.size;
    }
    out.close();
    return;
  }
  for (std::size_t i = 0; i < a.size; ++i) {
    const std::int64_t ai = a.value[i] - a0 - b0;
    const double pa = a.prob[i];
    for (std::size_t j = 0; j < b.size; ++j) {
      const auto k = static_cast<std::size_t>(ai + b.value[j]);
      acc[k] += pa * b.prob[j];
      seen[k] = 1;
    }
  }
  std::size_t count = 0;
  for (std::size_t k = 0; k < n; ++k) count += seen[k];
  if (count > kMaxSupport) {
    std::fill(acc, acc + n, 0.0);
    std::fill(seen, seen + n, std::uint8_t{0});
    checkSupport(count);
  }
  out.reserveMore(count);
  for (std::size_t k = 0; k < n; ++k) {
    if (seen[k]) out.push(base + static_cast<std::int32_t>(k), acc[k]);
    acc[k] = 0;
    seen[k] = 0;
  }
  out.close();
}

void mixWhole(const WholeParts& parts, WorkBudget* budget, WholeScratch& scratch, WholeParts& out) {
  const std::size_t n = parts.count();
  if (n == 0) {
    out.close();
    return;
  }
  // Pairwise, level by level, as mixture() merges them, each merged part
  // charged and checked as it charges and checks it.
  WholeParts* level = &scratch.level[0];
  WholeParts* next = &scratch.level[1];
  level->clear();
  for (std::size_t k = 0; k < n; k += 2) {
    if (k + 1 < n)
      mergeTwo(parts[k], parts[k + 1], *level);
    else
      copyPart(parts[k], *level);
    const std::size_t size = (*level)[level->count() - 1].size;
    charge(budget, size);
    checkSupport(size);
  }
  while (level->count() > 1) {
    next->clear();
    const std::size_t m = level->count();
    for (std::size_t k = 0; k < m; k += 2) {
      if (k + 1 < m)
        mergeTwo((*level)[k], (*level)[k + 1], *next);
      else
        copyPart((*level)[k], *next);
      const std::size_t size = (*next)[next->count() - 1].size;
      charge(budget, size);
      checkSupport(size);
    }
    std::swap(level, next);
  }
  copyPart((*level)[0], out);
}

}  // namespace bestiaron::stats
