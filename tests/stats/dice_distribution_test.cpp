// The exact dice: face counts against every one of the 2^24 random units,
// sums of dice against hand-worked cases and against direct convolution.
#include "stats/dice_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "stats/convolution.h"

namespace bestiaron::stats {
namespace {

// What a die shows, unit by unit, counted the slow way (whole faces only).
std::map<float, std::uint32_t> countEveryUnit(float sides) {
  std::vector<float> face(kRandomUnits);
  float lo = 0, hi = 0;
  for (std::uint32_t m = 0; m < kRandomUnits; ++m) {
    face[m] = dieFace(m, sides);
    lo = m == 0 ? face[m] : std::min(lo, face[m]);
    hi = m == 0 ? face[m] : std::max(hi, face[m]);
  }
  std::vector<std::uint32_t> count(static_cast<std::size_t>(hi - lo) + 1, 0);
  for (float f : face) ++count[static_cast<std::size_t>(f - lo)];
  std::map<float, std::uint32_t> counts;
  for (std::size_t k = 0; k < count.size(); ++k)
    if (count[k] > 0) counts[lo + static_cast<float>(k)] = count[k];
  return counts;
}

TEST(DieFaces, CountsMatchEveryRandomUnit) {
  // Whole, fractional, zero and negative sides, and a die of three million
  // sides, where the units per face are as few as five.
  for (float sides : {6.0f, 95.0f, 6.5f, 0.0f, -2.5f, 3.0e6f}) {
    SCOPED_TRACE(sides);
    const auto faces = dieFaceCounts(sides);
    const auto expected = countEveryUnit(sides);
    ASSERT_EQ(faces.size(), expected.size());
    auto it = expected.begin();
    for (const auto& [face, count] : faces) {
      EXPECT_EQ(face, it->first);
      EXPECT_EQ(count, it->second) << "face " << face;
      ++it;
    }
  }
}

TEST(DieFaces, MoreFacesThanADistributionMayHoldAreRefused) {
  // Beyond 2^24 sides nearly every unit shows a face of its own.
  EXPECT_THROW(dieFaceCounts(1.0e9f), StatsLimitError);
}

TEST(DieFaces, SixSidesAreNotQuiteFair) {
  // 2^24 = 6 x 2796202 + 4: four faces get one unit more than the others.
  const auto faces = dieFaceCounts(6);
  ASSERT_EQ(faces.size(), 6u);
  int more = 0;
  for (const auto& [face, count] : faces) {
    EXPECT_TRUE(count == 2796202 || count == 2796203);
    more += count == 2796203;
  }
  EXPECT_EQ(more, 4);
  // A die of 2.5 sides shows 3 only for r >= 0.8.
  const Pmf d = dieFaces(2.5f);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_NEAR(d.prob[2], 0.2, 1e-7);
}

TEST(DiceSum, HandWorkedCases) {
  // 3D6: 216 outcomes, 1, 3, 6, 10, ... ways; mean 10.5.
  const Pmf three = diceSum(3, 6);
  ASSERT_EQ(three.size(), 16u);
  const int ways[16] = {1, 3, 6, 10, 15, 21, 25, 27, 27, 25, 21, 15, 10, 6, 3, 1};
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(three.value[k], 3 + k);
    EXPECT_NEAR(three.prob[k], ways[k] / 216.0, 1e-7);
  }
  const Summary s = summarize(three);
  EXPECT_NEAR(s.mean, 10.5, 1e-6);
  EXPECT_NEAR(s.sd, std::sqrt(35.0 / 4), 1e-6);
  EXPECT_EQ(s.min, 3);
  EXPECT_EQ(s.max, 18);
  EXPECT_EQ(s.p5, 6);
  EXPECT_EQ(s.p95, 15);

  // Counts below 1 throw nothing; 2.5 throws two.
  EXPECT_EQ(diceSum(0.5f, 6).value, std::vector<float>{0});
  EXPECT_EQ(diceSum(-2, 6).value, std::vector<float>{0});
  EXPECT_EQ(diceSum(2.5f, 6).size(), 11u);
  // Three dice of no sides show 1 each.
  EXPECT_EQ(diceSum(3, 0).value, std::vector<float>{3});
}

TEST(DiceSum, ExactSumIsTheProductOfFaceCounts) {
  // Two dice of 6: every probability is a sum of products of two counts,
  // exact in double.
  const auto faces = dieFaceCounts(6);
  std::map<float, double> expected;
  for (const auto& [a, ca] : faces)
    for (const auto& [b, cb] : faces)
      expected[a + b] += static_cast<double>(ca) * cb / (double(kRandomUnits) * kRandomUnits);
  const Pmf two = diceSum(2, 6);
  ASSERT_EQ(two.size(), expected.size());
  std::size_t k = 0;
  for (const auto& [v, p] : expected) {
    EXPECT_EQ(two.value[k], v);
    EXPECT_EQ(two.prob[k], p);
    ++k;
  }
}

TEST(DiceSum, TenThousandDice) {
  const Pmf sum = diceSum(10000, 6);
  const Summary s = summarize(sum);
  EXPECT_EQ(s.min, 10000);
  EXPECT_EQ(s.max, 60000);
  EXPECT_EQ(sum.size(), 50001u);  // every total is listed, even if its chance underflows
  double faceMean = 0, faceSquare = 0;
  for (const auto& [face, count] : dieFaceCounts(6)) {
    faceMean += face * (count / double(kRandomUnits));
    faceSquare += face * face * (count / double(kRandomUnits));
  }
  EXPECT_NEAR(s.mean, 10000 * faceMean, 1e-6);
  EXPECT_NEAR(s.sd, std::sqrt(10000 * (faceSquare - faceMean * faceMean)), 1e-6);
  EXPECT_NEAR(sum.total(), 1.0, 1e-12);
  for (double p : sum.prob) EXPECT_GE(p, 0.0);
}

TEST(Convolution, FftAgreesWithDirect) {
  const Pmf a = diceSum(300, 6);
  const Pmf b = diceSum(700, 6);
  std::vector<double> direct(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) direct[i + j] += a.prob[i] * b.prob[j];
  const std::vector<double> fft = convolveByFft(a.prob, b.prob);
  ASSERT_EQ(direct.size(), fft.size());
  double worst = 0, peak = 0;
  for (std::size_t k = 0; k < direct.size(); ++k) {
    worst = std::max(worst, std::fabs(direct[k] - fft[k]));
    peak = std::max(peak, direct[k]);
  }
  EXPECT_LT(worst, 1e-12 * peak);
  // The tails that the transform cannot resolve are 0, never negative.
  for (double p : fft) EXPECT_GE(p, 0.0);
}

}  // namespace
}  // namespace bestiaron::stats
