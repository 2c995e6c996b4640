// The random source's count of values handed out, and skipping ahead: a
// skipped source goes on exactly where one that drew the values would. The
// block source against std::mt19937's own engine (the reference) through
// draws, takes, skips and copies across block boundaries.
#include "dice/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/reference_generation.h"

namespace bestiaron {
namespace {

TEST(RandomSource, CountsValuesAndSkipsToTheSamePlace) {
  RandomSource drawn(1234);
  for (int i = 0; i < 700; ++i) drawn.randomUnit();  // past one refill of the engine's state
  EXPECT_EQ(drawn.drawn(), 700u);
  RandomSource skipped(1234);
  skipped.skip(700);
  EXPECT_EQ(skipped.drawn(), 700u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(skipped.randomUnit(), drawn.randomUnit());
  EXPECT_EQ(skipped.drawn(), 710u);
  RandomSource none(1234);
  none.skip(0);
  EXPECT_EQ(none.randomUnit(), RandomSource(1234).randomUnit());
}

TEST(RandomSource, DrawsTakesSkipsAndCopiesFollowTheEngine) {
  enum Op { kDraw, kTake, kSkip, kCopy };
  struct Step {
    Op op;
    std::uint64_t n;
  };
  // Counts around the block of 624: before, at and after its end, and far.
  const std::vector<Step> steps = {
      {kDraw, 1},    {kTake, 20},  {kSkip, 0},   {kTake, 603},     {kDraw, 1},
      {kTake, 1},    {kTake, 624}, {kSkip, 623}, {kTake, 3},       {kSkip, 624},
      {kDraw, 5},    {kSkip, 625}, {kCopy, 0},   {kTake, 300},     {kSkip, 1248},
      {kTake, 624},  {kSkip, 1},   {kTake, 623}, {kSkip, 1000003}, {kDraw, 700},
      {kSkip, 1247}, {kTake, 2},   {kCopy, 0},   {kSkip, 6240},    {kTake, 624},
  };
  for (std::uint32_t seed : {0u, 1u, 5489u, 4000000000u}) {
    RandomSource random(seed);
    reference::ReferenceRandom expected(seed);
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const Step& step = steps[s];
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(s);
      switch (step.op) {
        case kDraw:
          for (std::uint64_t k = 0; k < step.n; ++k)
            ASSERT_EQ(random.randomUnit(), expected.randomUnit()) << where << " value " << k;
          break;
        case kTake: {
          const float* values = random.take(static_cast<std::uint32_t>(step.n));
          for (std::uint64_t k = 0; k < step.n; ++k)
            ASSERT_EQ(values[k], expected.randomUnit()) << where << " value " << k;
          break;
        }
        case kSkip:
          random.skip(step.n);
          expected.skip(step.n);
          break;
        case kCopy: {
          // A copy goes on where the original was (the session assigns one).
          const RandomSource copy = random;
          random = copy;
          break;
        }
      }
      ASSERT_EQ(random.drawn(), expected.drawn()) << where;
    }
  }
}

}  // namespace
}  // namespace bestiaron
