// rollDice and the random source: how many values a roll draws, the faces a
// die can show, and a fixed sequence for a fixed seed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "dice/random_source.h"
#include "support/scripted_random.h"

namespace bestiaron {
namespace {

using testing::ScriptedRandom;

// This is 1 - 2^-24, also the highest value that 24 random bits scaled by 2^-24 can give.
constexpr float kLargestBelowOne = 0x1.fffffep-1f;

TEST(RollDice, CountDecidesHowManyValuesAreDrawn) {
  struct Case {
    float count;
    std::size_t draws;
  };
  // The count is cut down to whole dice, so 2.5 draws two values and 0.999 none. A negative count
  // draws none either.
  for (const Case c : {Case{0, 0}, Case{-1, 0}, Case{0.5f, 0}, Case{0.999f, 0}, Case{1, 1},
                       Case{2.5f, 2}, Case{3, 3}}) {
    // Four zeros are more than any case needs, so drawn() shows how many values the roll chose to
    // take.
    ScriptedRandom random(std::vector<float>(4, 0.0f));
    const float total = rollDice(random, c.count, 6, 7.25f);
    EXPECT_EQ(random.drawn(), c.draws) << c.count;
    // Every scripted die shows 1.
    EXPECT_EQ(total, 7.25f + static_cast<float>(c.draws)) << c.count;
  }
}

TEST(RollDice, FacesOfWholeAndOddSides) {
  struct Case {
    float sides;
    float r;
    float face;
  };
  // The face is the whole part of r times sides, plus 1. On 2.5 sides, 0.79 gives 1.975 and shows
  // 2, while 0.8 gives 2 and shows 3, so an odd die can show one more than its whole sides.
  const Case cases[] = {
      {6, 0.0f, 1},
      {6, kLargestBelowOne, 6},
      {100, kLargestBelowOne, 100},
      {95, kLargestBelowOne, 95},
      {1, kLargestBelowOne, 1},
      {3, kLargestBelowOne, 3},
      {0, 0.7f, 1},  // a die of no sides shows 1 and still draws
      {2.5f, 0.79f, 2},
      {2.5f, 0.8f, 3},
      {2.5f, kLargestBelowOne, 3},
  };
  for (const Case& c : cases) {
    ScriptedRandom random({c.r});
    EXPECT_EQ(rollDice(random, 1, c.sides, 0), c.face) << c.sides << " sides, r " << c.r;
    EXPECT_EQ(random.drawn(), 1u);
  }
}

TEST(RollDice, LargestRNeverShowsOneMoreThanTheSides) {
  // Grows by a factor, with 1 added, to try sizes of every magnitude up to a billion without
  // stepping through them all.
  for (float sides = 1; sides < 1e9f; sides = sides * 1.37f + 1) {
    const float whole = std::floor(sides);
    ScriptedRandom random({kLargestBelowOne});
    EXPECT_LE(rollDice(random, 1, whole, 0), whole) << whole;
  }
  // From 2^24 on, neighbouring floats are 2 or more apart, so r times sides, or the 1 added to it,
  // may be rounded up. These sizes check that such rounding never passes the highest face.
  for (float sides : {16777218.0f, 16777220.0f, 33554436.0f, 4294967040.0f}) {
    ScriptedRandom random({kLargestBelowOne});
    EXPECT_LE(rollDice(random, 1, sides, 0), sides) << sides;
  }
}

TEST(RollDice, NoSidesAndFractionalAddend) {
  ScriptedRandom none({0.1f, 0.5f, 0.9f});
  // Three dice of no sides each show 1, hence 3.
  EXPECT_EQ(rollDice(none, 3, 0, 0), 3);
  ScriptedRandom low({0.0f, 0.0f});
  // The addend is neither rounded nor held at a minimum: 1 + 1 - 1.5 stays 0.5.
  EXPECT_EQ(rollDice(low, 2, 6, -1.5f), 0.5f);
  ScriptedRandom high({kLargestBelowOne, kLargestBelowOne});
  EXPECT_EQ(rollDice(high, 2, 6, -1.5f), 10.5f);
}

TEST(RollDice, ConsecutiveRollsTakeValuesInOrder) {
  ScriptedRandom random;
  random.faces(6, {2, 5}).faces(4, {3});
  EXPECT_EQ(rollDice(random, 2, 6, 0), 7);
  EXPECT_EQ(rollDice(random, 1, 4, 0), 3);
  EXPECT_EQ(random.left(), 0u);
}

TEST(RandomSource, TopTwentyFourBitsOfMt19937) {
  // std::mt19937 with its default seed 5489 first gives 3499211612; the
  // standard fixes that output, so every machine sees the same value.
  RandomSource random(5489);
  // Dropping the low 8 bits leaves a 24-bit number, which a float holds exactly, so the result is
  // never rounded up to 1.
  EXPECT_EQ(random.randomUnit(), static_cast<float>(3499211612u >> 8) * 0x1.0p-24f);

  RandomSource same(4000000000u);
  std::mt19937 reference(4000000000u);
  // Ten thousand values take the engine through many refills of its 624-word state.
  for (int k = 0; k < 10000; ++k)
    ASSERT_EQ(same.randomUnit(), static_cast<float>(reference() >> 8) * 0x1.0p-24f) << k;

  RandomSource a(20240101), b(20240101);
  for (int k = 0; k < 1000; ++k) {
    const float r = a.randomUnit();
    EXPECT_EQ(r, b.randomUnit());
    EXPECT_GE(r, 0.0f);
    EXPECT_LT(r, 1.0f);
  }
}

TEST(RandomSource, ThreeD6StaysInRangeWithItsMeanAndSpread) {
  RandomSource random(12345);
  constexpr int kRolls = 200000;
  // Indexed by the total itself, 3 to 18. The range assertions in the loop come before the count
  // so that a bad total cannot write outside the array.
  int counts[19] = {};
  double sum = 0;
  for (int k = 0; k < kRolls; ++k) {
    const float t = rollDice(random, 3, 6, 0);
    ASSERT_GE(t, 3);
    ASSERT_LE(t, 18);
    ASSERT_EQ(t, std::floor(t));
    ++counts[static_cast<int>(t)];
    sum += t;
  }
  // One 3D6 roll has a standard deviation of about 2.96, so the mean of 200000 rolls has one of
  // about 0.0066. The tolerance is between four and five times that.
  EXPECT_NEAR(sum / kRolls, 10.5, 0.03);
  // 3 and 18 each come up once in 216, 10 and 11 each 27 times in 216.
  for (int t : {3, 18}) EXPECT_NEAR(counts[t] / double(kRolls), 1.0 / 216, 0.0012) << t;
  for (int t : {10, 11}) EXPECT_NEAR(counts[t] / double(kRolls), 27.0 / 216, 0.004) << t;
}

}  // namespace
}  // namespace bestiaron
