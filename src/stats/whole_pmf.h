// Distributions of whole numbers side by side in reused buffers, and the
// two operations that the sums of a creature's terms make thousands of
// times on them: the float sum of two (addPmf) and the mixture of many
// (mixture, every weight 1). Each gives the same values and the same
// probabilities to the last bit as the Pmf operation it stands for, by the
// same additions in the same order, without a Pmf's allocations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stats/pmf.h"

namespace bestiaron::stats {

// One distribution of `WholeParts`: `size` values rising, and their
// probabilities.
struct WholeView {
  const std::int32_t* value = nullptr;
  const double* prob = nullptr;
  std::size_t size = 0;
};

// Distributions of whole numbers one after another in one pair of buffers,
// kept from one use to the next.
class WholeParts {
 public:
  void clear() {
    value_.clear();
    prob_.clear();
    start_.assign(1, 0);
  }
  std::size_t count() const { return start_.size() - 1; }
  WholeView operator[](std::size_t k) const {
    return {value_.data() + start_[k], prob_.data() + start_[k], start_[k + 1] - start_[k]};
  }
  // A part made by push() calls, ended by close().
  void push(std::int32_t v, double p) {
    value_.push_back(v);
    prob_.push_back(p);
  }
  void close() { start_.push_back(value_.size()); }
  // A Pmf whose values are all whole numbers of fewer than 25 bits as one
  // more part.
  void add(const Pmf& pmf);
  Pmf toPmf(std::size_t k) const;
  // Room for n more values, growing as push_back does (never to the size
  // asked alone, which would copy the buffers at every part).
  void reserveMore(std::size_t n) {
    const std::size_t need = value_.size() + n;
    if (need <= value_.capacity()) return;
    const std::size_t grown = std::max(need, 2 * value_.capacity());
    value_.reserve(grown);
    prob_.reserve(grown);
  }

 private:
  std::vector<std::int32_t> value_;
  std::vector<double> prob_;
  std::vector<std::size_t> start_{0};
};

// Whether every value of `pmf` is a whole number below 2^24 in size, as
// WholeParts holds them.
bool isWhole(const Pmf& pmf);

// The buffers of addWhole and mixWhole.
struct WholeScratch {
  std::vector<double> acc;
  std::vector<std::uint8_t> seen;
  WholeParts temp;
  WholeParts level[2];
};

// addPmf(a, b, budget), appended to `out` as one more part. Few pairs of
// values are added pair by pair here; everything else goes to addPmf
// itself.
void addWhole(WholeView a, WholeView b, WorkBudget* budget, WholeScratch& scratch, WholeParts& out);

// mixture() of every part of `parts`, each of weight 1, appended to `out`
// as one more part. `parts` and `out` are not the scratch's.
void mixWhole(const WholeParts& parts, WorkBudget* budget, WholeScratch& scratch, WholeParts& out);

}  // namespace bestiaron::stats
