// The distribution of a number that generation adds up from one term per
// characteristic (a category modifier, hit points before halving, a strike
// rank), under the mixture over the chaos bonuses.
#pragma once

#include <array>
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

}  // namespace bestiaron::stats
