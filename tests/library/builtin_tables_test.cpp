// The built-in tables hold every text byte for byte.
#include "library/builtin_tables.h"

#include <gtest/gtest.h>

#include "text/codec.h"

namespace bestiaron {
namespace {

// Compares what loadBuiltInTables returns with literal values: the byte widths of labels and
// names, the row counts and sample rows of the hit location tables, and the d20 ranges of their
// rows. The tests share one const copy through t(), so none can change what another reads. Skills,
// categories, tables and rows count from 1, but charLabel from 0.
class BuiltInTablesTest : public ::testing::Test {
 protected:
  // The local static loads at the first call and outlives the fixture, which GoogleTest builds
  // anew for each test.
  static const BuiltInTables& t() {
    static const BuiltInTables tables = loadBuiltInTables();
    return tables;
  }
};

TEST_F(BuiltInTablesTest, LabelsAreSixBytesAndLabelSevenIsOneBlank) {
  for (int k = 0; k < 14; ++k) {
    if (k == 7) continue;
    EXPECT_EQ(t().charLabel[k].size(), 6u) << k;
  }
  EXPECT_EQ(t().charLabel[7], " ");
  EXPECT_EQ(t().charLabel[0], sjis::lit("ＳＴＲ"));
  EXPECT_EQ(t().charLabel[13], "DEX.SR");
}

TEST_F(BuiltInTablesTest, SkillAndCategoryNames) {
  EXPECT_TRUE(t().skillName[0].empty());
  for (int k = 1; k <= 35; ++k) {
    // Sizes are Shift-JIS bytes, not characters: skill 8 is one two-byte kanji and four one-byte
    // katakana, so 6.
    const auto n = t().skillName[k].size();
    EXPECT_TRUE(n == 4 || n == 6 || n == 8) << k << ": " << n;
  }
  // 言 and four half-width katakana.
  EXPECT_EQ(t().skillName[8], "\x8C\xBE\xB2\xB8\xD9\xD2");
  EXPECT_EQ(t().skillName[35], sjis::lit("（特殊）"));
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(t().skillCategoryName[k].size(), 4u);
  EXPECT_EQ(t().skillCategoryName[7], sjis::lit("隠密"));
}

TEST_F(BuiltInTablesTest, HitLocationTables) {
  // The leading 0 is filler that lets a table's number index its own row count.
  const int expectedRows[28] = {0, 7, 7, 8, 7,  8, 10, 8, 10, 8, 5, 6, 9, 12,
                                9, 7, 7, 9, 10, 6, 8,  8, 10, 8, 3, 7, 6, 8};
  for (int table = 1; table <= 27; ++table) EXPECT_EQ(t().rowCount(table), expectedRows[table]);
  const HitLocationRow& chest = t().hitLocation[1][4];
  EXPECT_EQ(chest.name, "\x8B\xB9  \x95\x94");  // 胸, two blanks, 部
  EXPECT_EQ(chest.melee, "12");
  EXPECT_EQ(chest.missile, "11-15");
  EXPECT_EQ(chest.shareClass, "1");
  EXPECT_EQ(t().hitLocation[3][1].name, sjis::lit("尾"));
  EXPECT_EQ(t().hitLocation[22][1].name, sjis::lit("腕　１"));
  EXPECT_EQ(t().hitLocation[22][10].name, sjis::lit("体"));
  EXPECT_EQ(t().hitLocation[13][12].name, sjis::lit("胸  部"));
  // Table 24 has 3 rows, so row 4 is the first unused one.
  EXPECT_TRUE(t().hitLocation[24][4].name.empty());
}

TEST_F(BuiltInTablesTest, RangesCoverOneToTwentyOnceInEveryTable) {
  // "11-15" gives {11, 15}; a single number such as "12" gives {12, 12}.
  auto ends = [](const std::string& range) {
    const auto dash = range.find('-');
    if (dash == std::string::npos) return std::pair{std::stoi(range), std::stoi(range)};
    return std::pair{std::stoi(range.substr(0, dash)), std::stoi(range.substr(dash + 1))};
  };
  for (int table = 1; table <= 27; ++table) {
    // Each row must start right after the one before: 11-15 makes 16 the next start, so a gap, an
    // overlap or rows out of order fail.
    int nextMelee = 1, nextMissile = 1;
    for (int r = 1; r <= t().rowCount(table); ++r) {
      auto [m1, m2] = ends(t().hitLocation[table][r].melee);
      auto [s1, s2] = ends(t().hitLocation[table][r].missile);
      EXPECT_EQ(m1, nextMelee) << table << '/' << r;
      EXPECT_EQ(s1, nextMissile) << table << '/' << r;
      const HitLocationRow& row = t().hitLocation[table][r];
      // The numeric ranges must agree with the printed text.
      EXPECT_EQ(std::pair(row.meleeRange.from, row.meleeRange.to), std::pair(m1, m2));
      EXPECT_EQ(std::pair(row.missileRange.from, row.missileRange.to), std::pair(s1, s2));
      nextMelee = m2 + 1;
      nextMissile = s2 + 1;
    }
    // 21 means the last row ended at 20; a table that stops short passes the loop and fails here.
    EXPECT_EQ(nextMelee, 21) << table;
    EXPECT_EQ(nextMissile, 21) << table;
  }
}

}  // namespace
}  // namespace bestiaron
