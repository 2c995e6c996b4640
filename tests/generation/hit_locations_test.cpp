// Location hit points: the share of each class through a single-precision
// product, and the rows of a body's table.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "generation/generate.h"
#include "support/templates.h"

namespace bestiaron {
namespace {

TEST(LocationShare, WorkedExamples) {
  struct Case {
    float total;
    std::array<float, 4> byClass;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {1, 1, 1, 1}},
      {5, {2, 2, 2, 1}},
      {10, {4, 4, 3, 2}},
      {12, {5, 4, 3, 2}},
      {13, {6, 5, 4, 3}},
      {16, {7, 6, 4, 3}},
      {20, {8, 7, 5, 4}},
      {25, {10, 9, 7, 4}},
      {100, {40, 33, 25, 16}},
      // The single-precision product puts class 2 one higher at 300.
      {300, {120, 100, 75, 48}},
  };
  for (const Case& c : cases)
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(locationShare(c.total, static_cast<float>(k)), c.byClass[k - 1])
          << c.total << " class " << k;
}

TEST(LocationShare, RoundsTheExactShareUpBelowThreeHundred) {
  const int percent[5] = {0, 40, 33, 25, 16};
  for (int total = 0; total < 300; ++total)
    for (int k = 1; k <= 4; ++k) {
      const int exactCeiling = (total * percent[k] + 99) / 100;
      ASSERT_EQ(locationShare(static_cast<float>(total), static_cast<float>(k)), exactCeiling)
          << total << " class " << k;
    }
}

class LocationHpTest : public ::testing::Test {
 protected:
  static const BuiltInTables& tables() {
    static const BuiltInTables t = loadBuiltInTables();
    return t;
  }
  std::vector<float> shareOut(float bodyType, float count, float hitPoints) {
    CreatureTemplate tmpl;
    tmpl.bodyType = bodyType;
    tmpl.locationCount = count;
    GeneratedCreature g;
    g.locationHp.fill(-99);
    g.hitPoints = hitPoints;
    shareOutLocationHp(tmpl, tables(), g);
    return {g.locationHp.begin(), g.locationHp.end()};
  }
};

TEST_F(LocationHpTest, FirstTableWithTwelveHitPoints) {
  const std::vector<float> hp = shareOut(1, 7, 12);
  EXPECT_EQ(std::vector<float>(hp.begin(), hp.begin() + 7),
            (std::vector<float>{4, 4, 4, 5, 3, 3, 4}));
  EXPECT_EQ(hp[7], -99) << "rows beyond the count are left alone";
}

TEST_F(LocationHpTest, CountsAndTables) {
  // Fewer locations than the table's rows: only the first ones.
  EXPECT_EQ(shareOut(1, 3, 12)[2], 4);
  EXPECT_EQ(shareOut(1, 3, 12)[3], -99);
  // 2.5 locations are two.
  EXPECT_EQ(shareOut(1, 2.5f, 12)[2], -99);
  // Table 13, all twelve rows: classes 4 4 4 4 1 4 4 4 4 2 2 1.
  EXPECT_EQ(shareOut(13, 12, 20), (std::vector<float>{4, 4, 4, 4, 8, 4, 4, 4, 4, 7, 7, 8}));
  // A row past the table's end has no class and takes the location before it.
  const std::vector<float> past = shareOut(24, 5, 20);  // classes 2 1 2
  EXPECT_EQ(std::vector<float>(past.begin(), past.begin() + 5),
            (std::vector<float>{7, 8, 7, 7, 7}));
  // An unknown table gives every location 0.
  EXPECT_EQ(shareOut(28, 2, 20)[1], 0);
  EXPECT_EQ(shareOut(0, 2, 20)[0], 0);
}

// Every location four at a time gives locationShare's value bit for bit,
// also for the totals no bundled creature has: below zero, fractions, from
// 2^23 on, infinities and NaN; and every count of rows, the last four cut
// at the count.
TEST_F(LocationHpTest, EveryRowIsItsShareForAnyTotal) {
  const float inf = std::numeric_limits<float>::infinity();
  const float totals[] = {0,           -0.0f,
                          -1,          -12.5f,
                          7.25f,       8388607,
                          8388609,     -8388609,
                          16777216.5f, 1e30f,
                          -1e30f,      inf,
                          -inf,        std::numeric_limits<float>::quiet_NaN()};
  // Table 13's classes, row 1 to 12.
  const int shareClass[12] = {4, 4, 4, 4, 1, 4, 4, 4, 4, 2, 2, 1};
  for (const float total : totals)
    for (int count = 1; count <= 12; ++count) {
      const std::vector<float> hp = shareOut(13, static_cast<float>(count), total);
      for (int r = 0; r < 12; ++r) {
        const float expected =
            r < count ? locationShare(total, static_cast<float>(shareClass[r])) : -99.0f;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(hp[static_cast<std::size_t>(r)]),
                  std::bit_cast<std::uint32_t>(expected))
            << total << " count " << count << " row " << r + 1;
      }
    }
}

}  // namespace
}  // namespace bestiaron
