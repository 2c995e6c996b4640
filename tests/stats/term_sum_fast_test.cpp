// The fast ways of the sums of terms (bonuses gathered by their bytes,
// whole numbers convolved and mixed in reused buffers) against the general
// one they stand for: the same values and the same probabilities to the
// last bit, or the same refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "generation/game_rules.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/chaos_distribution.h"
#include "stats/convolution.h"
#include "stats/dice_distribution.h"
#include "stats/term_sum.h"
#include "stats/whole_pmf.h"
#include "support/bundled_creatures.h"

namespace bestiaron::stats {
namespace {

// Equal values, and probabilities equal in every bit.
void expectSame(const Pmf& got, const Pmf& expected, const std::string& what) {
  ASSERT_EQ(got.value, expected.value) << what;
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (std::size_t k = 0; k < got.size(); ++k)
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got.prob[k]),
              std::bit_cast<std::uint64_t>(expected.prob[k]))
        << what << " at " << got.value[k];
}

Pmf pmf(std::vector<float> value, std::vector<double> prob) {
  return Pmf{std::move(value), std::move(prob)};
}

Pmf addedWhole(const Pmf& a, const Pmf& b) {
  WholeParts in, out;
  in.add(a);
  in.add(b);
  WholeScratch scratch;
  WorkBudget budget;
  addWhole(in[0], in[1], &budget, scratch, out);
  return out.toPmf(0);
}

TEST(WholePmf, AddsAndMixesAsThePmfOperationsDo) {
  const Pmf threeD6 = diceSum(3, 6);
  const Pmf twoD100 = diceSum(2, 100);
  const std::vector<std::pair<std::string, std::pair<Pmf, Pmf>>> cases = {
      {"3D6 and moves", {threeD6, pmf({-3, 0, 1, 7}, {0.1, 0.2, 0.3, 0.4})}},
      {"moves and 3D6", {pmf({-3, 0, 1, 7}, {0.1, 0.2, 0.3, 0.4}), threeD6}},
      // addPmf finds these on a grid of 2 and 4, this on one of 1.
      {"even values", {pmf({-8, -2, 6}, {0.25, 0.5, 0.25}), pmf({4, 12, 40}, {0.3, 0.3, 0.4})}},
      {"a point of less than 1", {threeD6, pmf({5}, {0.3})}},
      {"a value of probability 0", {pmf({1, 2, 3}, {0.5, 0.0, 0.5}), pmf({0, 10}, {0.5, 0.5})}},
      // b's values one after another: runs that overlap, leave a gap, hold a 0.
      {"runs with a gap", {pmf({0, 1, 50}, {0.25, 0.25, 0.5}), threeD6}},
      {"a run holding 0", {pmf({0, 10}, {0.5, 0.5}), pmf({1, 2, 3}, {0.5, 0.0, 0.5})}},
      // Far apart: addPmf adds them pair by pair and mixes the runs.
      {"far apart", {pmf({0, 100000}, {0.5, 0.5}), pmf({0, 1, 200000}, {0.2, 0.3, 0.5})}},
      // Past the direct pairs: dense arrays or a transform.
      {"many pairs", {twoD100 /* 199 values */, diceSum(300, 100) /* 29,701 */}},
  };
  std::vector<Pmf> sums;
  for (const auto& [what, ab] : cases) {
    WorkBudget budget;
    sums.push_back(addPmf(ab.first, ab.second, &budget));
    expectSame(addedWhole(ab.first, ab.second), sums.back(), what);
  }
  // Mixtures of one part to all of them, every weight 1.
  for (std::size_t n = 1; n <= sums.size(); ++n) {
    WholeParts parts, out;
    std::vector<std::pair<double, const Pmf*>> mix;
    for (std::size_t k = 0; k < n; ++k) {
      parts.add(sums[k]);
      mix.emplace_back(1.0, &sums[k]);
    }
    WholeScratch scratch;
    WorkBudget budget;
    mixWhole(parts, &budget, scratch, out);
    expectSame(out.toPmf(0), mixture(mix, &budget), "mixture of " + std::to_string(n));
  }
}

// The characteristic before its bonus, as creatureStats makes it.
Pmf characteristicBase(const std::array<float, 4>& dice) {
  const float addend = dice[2], multiplier = dice[3];
  return mapMonotone(diceSum(dice[0], dice[1]), [=](float t) { return multiplier * (addend + t); });
}

// Every sum of terms creatureStats asks for.
std::vector<std::vector<SumTerm>> sumsOfACreature() {
  using T = Term;
  std::vector<std::vector<SumTerm>> sums;
  for (int c = 0; c < kCharacteristics; ++c) sums.push_back({{c, T::Identity}});
  sums.push_back({{kStr, T::Identity}, {kCon, T::Identity}});
  sums.push_back({{kCon, T::Identity}, {kSiz, T::Identity}});
  sums.push_back({{kStr, T::Identity}, {kSiz, T::Identity}});
  sums.push_back({{kDex, T::StrikeStep}});
  sums.push_back({{kSiz, T::StrikeStepLessOne}, {kDex, T::StrikeStep}});
  for (const CategoryFormula& formula : kGameRules.category) {
    std::vector<SumTerm> terms;
    for (int t = 0; t < formula.termCount; ++t) {
      const InfluenceRule& r = formula.terms[static_cast<std::size_t>(t)];
      const Term term = r.influence == Influence::Primary               ? T::Primary
                        : r.influence == Influence::Secondary           ? T::Secondary
                        : r.influence == Influence::SubtractedPrimary   ? T::NegatedPrimary
                        : r.influence == Influence::SubtractedSecondary ? T::NegatedSecondary
                                                                        : T::Identity;
      terms.push_back({r.characteristic, term});
    }
    sums.push_back(terms);
  }
  return sums;
}

// The sum, or the refusal's message.
template <class F>
std::pair<std::optional<Pmf>, std::string> attempt(F f) {
  try {
    return {f(), {}};
  } catch (const StatsLimitError& e) {
    return {std::nullopt, e.what()};
  }
}

void expectFastSumsSame(const std::array<std::array<float, 4>, 7>& dice, const std::string& who) {
  std::array<Pmf, 7> bases;
  std::array<const Pmf*, 7> base{};
  for (int c = 0; c < kCharacteristics; ++c) {
    bases[c] = characteristicBase(dice[c]);
    base[c] = &bases[c];
  }
  for (const ChaosDistribution* chaos : {&chaosDistribution(), &noChaos()}) {
    SumScratch scratch;  // shared by the sums, as one creature's are
    for (const auto& terms : sumsOfACreature()) {
      std::string what = who + (chaos == &noChaos() ? " no chaos," : " chaos,");
      for (const SumTerm& t : terms)
        what +=
            " " + std::to_string(t.characteristic) + ":" + std::to_string(static_cast<int>(t.term));
      const auto fast = attempt([&] {
        WorkBudget budget;
        return sumOfTerms(terms, base, *chaos, budget, scratch);
      });
      const auto general = attempt([&] {
        WorkBudget budget;
        return detail::sumOfTermsGeneral(terms, base, chaos->outcomes, budget);
      });
      ASSERT_EQ(fast.second, general.second) << what;
      if (general.first) expectSame(*fast.first, *general.first, what);
    }
  }
}

CreatureTemplate edgeTemplate(int id) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes listFile(
      creatureFilePath(std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs/edge", 1));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  CreatureTemplate t;
  loadCreatureTemplate(listFile, list, id, tables, t);
  return t;
}

TEST(SumOfTerms, FastWaysGiveTheGeneralSumsBitForBit) {
  // Every distinct set of dice of the bundled creatures (a few dozen).
  std::vector<std::array<std::array<float, 4>, 7>> seen;
  for (const testing::BundledCreature& c : testing::bundledLibrary().creatures) {
    std::array<std::array<float, 4>, 7> dice;
    for (int k = 0; k < kCharacteristics; ++k) dice[k] = c.tmpl.abilityDice[k];
    if (std::find(seen.begin(), seen.end(), dice) != seen.end()) continue;
    seen.push_back(dice);
    expectFastSumsSame(dice, testing::who(c));
  }
  // The edge templates: fractional and negative dice, nothing rolled, a
  // huge multiplier (past the whole numbers the fast ways hold), 10000D6
  // and 10000D100 (sums too large to have).
  for (int id : {1, 2, 3, 4, 5, 6}) {
    const CreatureTemplate t = edgeTemplate(id);
    std::array<std::array<float, 4>, 7> dice;
    for (int k = 0; k < kCharacteristics; ++k) dice[k] = t.abilityDice[k];
    expectFastSumsSame(dice, "edge " + std::to_string(id));
  }
}

TEST(SumOfTerms, BonusBytesOnlyForWholeBonusesOfAByte) {
  EXPECT_FALSE(chaosDistribution().bytes.empty());
  std::vector<BonusOutcome> outcomes(2);
  outcomes[0].bonus[1] = -128;
  outcomes[1].bonus[2] = 127;
  outcomes[1].bonus[3] = -0.0f;
  const BonusBytes bytes = bonusBytesOf(outcomes);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(BonusBytes::value(bytes.row[1][0]), -128);
  EXPECT_EQ(BonusBytes::value(bytes.row[2][1]), 127);
  EXPECT_FALSE(std::signbit(BonusBytes::value(bytes.row[3][1])));
  for (const float off : {128.0f, -129.0f, 0.5f, std::nanf("")}) {
    outcomes[1].bonus[4] = off;
    EXPECT_TRUE(bonusBytesOf(outcomes).empty()) << off;
  }
}

TEST(ChaosDistribution, TheTableOfOutcomesIsTheirComputation) {
  const ChaosDistribution& tabled = chaosDistribution();
  const ChaosDistribution computed = detail::computeChaosDistribution();
  const char* stale =
      "src/stats/chaos_outcomes_table.inc is stale: write it again with "
      "`cmake --build build --target chaos_outcomes_inc`";
  ASSERT_EQ(tabled.outcomes.size(), computed.outcomes.size()) << stale;
  for (std::size_t k = 0; k < computed.outcomes.size(); ++k) {
    ASSERT_EQ(tabled.outcomes[k].bonus, computed.outcomes[k].bonus) << stale << " at " << k;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(tabled.outcomes[k].probability),
              std::bit_cast<std::uint64_t>(computed.outcomes[k].probability))
        << stale << " at " << k;
  }
  for (std::size_t b = 0; b < 8; ++b) EXPECT_EQ(tabled.bytes.row[b], computed.bytes.row[b]);
  ASSERT_EQ(tabled.rows.size(), computed.rows.size());
  for (std::size_t i = 0; i < computed.rows.size(); ++i) {
    EXPECT_EQ(tabled.rows[i].row, computed.rows[i].row);
    EXPECT_EQ(tabled.rows[i].rolled, computed.rows[i].rolled);
    EXPECT_EQ(tabled.rows[i].shown, computed.rows[i].shown);
  }
  EXPECT_EQ(tabled.twoLines, computed.twoLines);
}

}  // namespace
}  // namespace bestiaron::stats
