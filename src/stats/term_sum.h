// The distribution of a number that generation adds up from one term per
// characteristic (a category modifier, hit points before halving, a strike
// rank), under the mixture over the chaos bonuses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "stats/chaos_distribution.h"
#include "stats/pmf.h"

namespace bestiaron::stats {

// What a characteristic contributes, as generation computes it.
enum class Term {
  Identity,           // v
  Primary,            // v - 10
  NegatedPrimary,     // -(v - 10): a characteristic whose influence is taken away
  Secondary,          // INT(v x 0.5 - 4.5), at most 10
  NegatedSecondary,   // -Secondary: a secondary influence taken away
  StrikeStep,         // strikeRankStep(v)
  StrikeStepLessOne,  // strikeRankStep(v) - 1
};

struct SumTerm {
  int characteristic;  // 0 to 6, STR to APP; each at most once in a sum
  Term term;
};

float evaluateTerm(Term term, float v);

// t1 + t2 + ..., added left to right in float, where term k is evaluated at
// its characteristic's value plus the chaos bonus of that characteristic.
// `base[c]` is characteristic c before its bonus (multiplier x dice total);
// the characteristics are independent given the bonuses, which follow
// `outcomes`.
Pmf sumOfTerms(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
               const std::vector<BonusOutcome>& outcomes, WorkBudget& budget);

// What the sums of one creature reuse from one to the next, so that their
// thousands of small convolutions allocate next to nothing, and sums over
// the same varying bonuses gather them once. One scratch serves the sums
// over one ChaosDistribution, which must outlive it unchanged.
class SumScratch {
 public:
  SumScratch();
  ~SumScratch();
  SumScratch(const SumScratch&) = delete;
  SumScratch& operator=(const SumScratch&) = delete;
  struct Buffers;
  Buffers& buffers() { return *buffers_; }

 private:
  std::unique_ptr<Buffers> buffers_;
};

// The same, the bonuses gathered by `chaos.bytes` where it has them and
// every buffer taken from `scratch`: the same distribution to the last bit.
Pmf sumOfTerms(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
               const ChaosDistribution& chaos, WorkBudget& budget, SumScratch& scratch);

namespace detail {
// The sum as it was computed before the fast paths (every distribution a
// Pmf of its own, the bonuses gathered as floats): what the tests hold the
// fast paths to.
Pmf sumOfTermsGeneral(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
                      const std::vector<BonusOutcome>& outcomes, WorkBudget& budget);
}  // namespace detail

}  // namespace bestiaron::stats
