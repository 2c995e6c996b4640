// The chaos feature table: every row's text byte for byte, the boundaries,
// the rolled numbers inside texts, the doubling and roll-twice rows and
// their nesting, and the table's frequencies under a fixed seed.
#include "chaos/chaos.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "generation/generate.h"
#include "support/scripted_random.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using sjis::lit;
using testing::ScriptedRandom;

// Expected in either output line, so it is kept in UTF-8 like the table entries and compared with
// the decoded creature text.
const char* const kDoubling = "混沌の諸相が２倍になる（最初から持っている場合にはそれが２倍）";

// Die results fed to the roll: {face, sides}.
struct Die {
  int face;
  int sides;
};

// Takes the dice in the order the roll will draw them. Each die gets its own faces() call because
// the number of sides can change from one die to the next, as in a 1D100 followed by a 1D6.
ScriptedRandom scripted(std::initializer_list<Die> dice) {
  ScriptedRandom random;
  for (const Die& d : dice) random.faces(d.sides, {d.face});
  return random;
}

// Starts from a fresh ChaosState, so what a test sees was left by this one roll. The check on
// left() fails when a row draws fewer values than its script holds, which ties each row to its
// number of dice.
ChaosState rollOnce(ScriptedRandom& random) {
  ChaosState chaos;
  rollChaosFeature(chaos, random);
  EXPECT_EQ(random.left(), 0u) << "values left over";
  return chaos;
}

TEST(FullWidthNumber, PadsWithIdeographicSpaces) {
  struct Case {
    int value;
    int width;
    const char* text;
  };
  // The number stands at the right of its field, with the padding before it. A number wider than
  // the field is written whole: 123 at width 2 still gives three digits.
  for (const Case& c : {Case{7, 2, "　７"}, Case{12, 2, "１２"}, Case{300, 4, "　３００"},
                        Case{1000, 4, "１０００"}, Case{5, 1, "５"}, Case{3000, 5, "　３０００"},
                        Case{10000, 5, "１００００"}, Case{123, 2, "１２３"}}) {
    EXPECT_EQ(fullWidthNumber(c.value, c.width), lit(c.text)) << c.value << "/" << c.width;
  }
  // Each full-width character is two bytes, so width 2 makes four: 81 40 is the ideographic space
  // and 82 56 is the digit 7.
  EXPECT_EQ(fullWidthNumber(7, 2), "\x81\x40\x82\x56");
}

// Rows whose text has no rolled number, at both ends of their range.
TEST(ChaosTable, FixedTextsAtBothEndsOfTheirRanges) {
  struct Row {
    int low;
    int high;
    const char* text;
  };
  // Numbers left out between these ranges belong to rows that need more than a fixed text. For
  // example 45 comes after the 43 to 44 row, but its limit is rolled.
  const Row rows[] = {
      {23, 24, "高発火性"},
      {25, 27, "忌まわしい外見。敵からの攻撃は－２０％"},
      {28, 29, "忌まわしい外見。敵からの攻撃は－３０％"},
      {30, 30, "忌まわしい外見。敵からの攻撃は－４０％"},
      {40, 42, "呪文を吸収（２ＭＰまで。吸収した分を自分のＭＰに）。"},
      {43, 44, "呪文を吸収（４ＭＰまで。吸収した分を自分のＭＰに）。"},
      {46, 48, "呪文を反射（２ＭＰまで。自分は無傷）。"},
      {49, 50, "呪文を反射（４ＭＰまで。自分は無傷）。"},
      {52, 54, "精霊の復讐"},
      {59, 65, "各負傷部位は１戦闘ラウンドに２Ｄ６－５ＨＰの割合で再生"},
      {66, 67, "移動時に不快な叫び声"},
      {71, 72, "ひどい悪臭。ＣＯＮの５倍以下を出さないと気絶"},
      {73, 74, "恐ろしい姿。ＰＯＷの５倍以下を出さないと消沈"},
      {75, 76, "敵を惑わす。"},
      {77, 86, "付属器官。"},
      {89, 89, "ランダムに決めた命中部位一か所が一切ダメージを受けなくなる"},
      {90, 90, "魅集。"},
      {91, 92, "ＤＥＸメートルの跳躍能力"},
      {93, 94, "外見に催眠作用。ＩＮＴの５倍以下をロール。失敗すると喰われるetc."},
      {95, 95, "無害な外見。近接戦闘になるまで無害な生物に見える"},
  };
  for (const Row& row : rows) {
    // A row of a single number, such as 89, is simply tried twice.
    for (int result : {row.low, row.high}) {
      ScriptedRandom random = scripted({{result, 100}});
      const ChaosState chaos = rollOnce(random);
      EXPECT_EQ(chaos.chaosText1, lit(row.text)) << result;
      EXPECT_EQ(chaos.chaosTwoLines, 0) << result;
      // A row that is only text must leave all eight bonus slots at zero.
      EXPECT_EQ(chaos.chaosBonus, (std::array<float, 8>{})) << result;
      EXPECT_LE(chaos.chaosText1.size(), 64u);
    }
  }
  // The full-width hyphen-minus is 81 7C; "etc." is half-width.
  EXPECT_NE(lit("－").find("\x81\x7C"), std::string::npos);
  // This text reaches the 64-byte limit exactly: 30 full-width characters take 60 bytes and the
  // half-width "etc." takes 4. One more character would break the limit checked above.
  EXPECT_EQ(lit("外見に催眠作用。ＩＮＴの５倍以下をロール。失敗すると喰われるetc.").size(), 64u);
}

TEST(ChaosTable, BonusRowsAndTheirBoundaries) {
  struct Case {
    std::vector<Die> dice;  // the table roll first, then the row's dice
    // The slot of chaosBonus that the row raises. In the cases below 0 is armour, 1 STR, 2 CON, 3
    // SIZ, 5 POW and 6 DEX.
    int index;
    float bonus;
    const char* text;
  };
  // The bonus is the sum of the dice after the table roll. A table roll of 6 followed by 1, 1 and
  // 2 puts 4 in slot 5. The armour rows draw nothing more, since their raise is fixed at 6, 9 or
  // 12.
  const std::vector<Case> cases = {
      {{{3, 100}, {4, 6}}, 5, 4, "あり（ＰＯＷ）"},          // 1D6
      {{{4, 100}, {3, 6}, {5, 6}}, 5, 8, "あり（ＰＯＷ）"},  // 2D6
      {{{5, 100}, {6, 6}, {6, 6}}, 5, 12, "あり（ＰＯＷ）"},
      {{{6, 100}, {1, 6}, {1, 6}, {2, 6}}, 5, 4, "あり（ＰＯＷ）"},           // 3D6
      {{{7, 100}, {6, 6}, {6, 6}}, 6, 12, "あり（ＤＥＸ）"},                  // 2D6
      {{{9, 100}, {1, 6}, {2, 6}, {3, 6}, {4, 6}}, 6, 10, "あり（ＤＥＸ）"},  // 4D6
      {{{10, 100}, {2, 6}, {2, 6}}, 1, 4, "あり（ＳＴＲ）"},
      {{{12, 100}, {6, 6}, {6, 6}, {6, 6}, {6, 6}}, 1, 24, "あり（ＳＴＲ）"},
      {{{13, 100}, {1, 6}, {1, 6}}, 2, 2, "あり（ＣＯＮ）"},
      {{{15, 100}, {1, 6}, {1, 6}, {1, 6}, {1, 6}}, 2, 4, "あり（ＣＯＮ）"},
      {{{17, 100}, {3, 6}, {3, 6}}, 3, 6, "あり（ＳＩＺ）"},
      {{{18, 100}, {5, 6}, {5, 6}, {5, 6}, {5, 6}}, 3, 20, "あり（ＳＩＺ）"},
      {{{33, 100}}, 0, 6, "あり（ＡＰ）"},
      {{{35, 100}}, 0, 6, "あり（ＡＰ）"},
      {{{36, 100}}, 0, 9, "あり（ＡＰ）"},
      {{{37, 100}}, 0, 9, "あり（ＡＰ）"},
      {{{38, 100}}, 0, 12, "あり（ＡＰ）"},
      {{{39, 100}}, 0, 12, "あり（ＡＰ）"},
  };
  for (const Case& c : cases) {
    // The script is filled by hand here because scripted() takes an initializer_list, which cannot
    // be made from the vector in the case.
    ScriptedRandom random;
    for (const Die& d : c.dice) random.faces(d.sides, {d.face});
    const ChaosState chaos = rollOnce(random);
    // Comparing the whole array, not just one slot, also catches a bonus that lands in a second or
    // a wrong slot.
    std::array<float, 8> expected{};
    expected[c.index] = c.bonus;
    EXPECT_EQ(chaos.chaosBonus, expected) << c.dice[0].face;
    EXPECT_EQ(chaos.chaosText1, lit(c.text)) << c.dice[0].face;
    EXPECT_EQ(chaos.chaosTwoLines, 0);
  }
}

TEST(ChaosTable, RolledNumbersInsideTexts) {
  struct Case {
    std::vector<Die> dice;
    const char* text;
  };
  // In the first case T is 3 and P is 2 + 3 = 5, so the text has a padded 5 for the POT and then 3
  // for the times a day. Padding differs by row: the acid row writes its times a day without a
  // blank, the fire row pads them to two places. Rows 69 and 70 both roll 3 on a D10, but give 300
  // in four places and 3000 in five.
  const std::vector<Case> cases = {
      // T = 1D6 first, then P = 2D10; P is written first.
      {{{19, 100}, {3, 6}, {2, 10}, {3, 10}}, "酸（　５ＰＯＴ）を１日３回、吐ける。"},
      {{{20, 100}, {6, 6}, {10, 10}, {10, 10}}, "酸（２０ＰＯＴ）を１日６回、吐ける。"},
      {{{21, 100}, {4, 6}}, "火（３Ｄ６ダメージ）を１日　４回、吐ける。"},
      {{{31, 100}, {1, 10}, {4, 10}}, "体表に毒（　５ＰＯＴ）。アーマーを貫通しなければ無効"},
      {{{32, 100}, {10, 10}, {10, 10}}, "体表に毒（２０ＰＯＴ）。アーマーを貫通しなければ無効"},
      {{{45, 100}, {4, 6}, {5, 6}}, "呪文を吸収（　９ＭＰまで。吸収した分を自分のＭＰに）。"},
      {{{51, 100}, {6, 6}, {6, 6}}, "呪文を反射（１２ＭＰまで。自分は無傷）。"},
      {{{55, 100}, {4, 6}, {5, 6}}, "移動力が＋　９ｍされる（ストライクランクあたり）。"},
      {{{57, 100}, {6, 6}}, "死ぬと同時に爆発。 ６Ｄ６のダメージ"},
      {{{68, 100}, {10, 10}}, "体表に１０００ペニー相当の玉石など。"},
      {{{69, 100}, {3, 10}}, "体表に　３００ペニー相当の玉石など。"},
      {{{70, 100}, {10, 10}}, "体表に１００００ペニー相当の玉石など。"},
      {{{70, 100}, {3, 10}}, "体表に　３０００ペニー相当の玉石など。"},
  };
  for (const Case& c : cases) {
    ScriptedRandom random;
    for (const Die& d : c.dice) random.faces(d.sides, {d.face});
    const ChaosState chaos = rollOnce(random);
    EXPECT_EQ(sjis::toUtf8(chaos.chaosText1), c.text);
    EXPECT_EQ(chaos.chaosBonus, (std::array<float, 8>{}));
  }
  // The explosion piece ends with one half-width blank: 19 bytes.
  EXPECT_EQ(lit("死ぬと同時に爆発。 ").size(), 19u);
}

TEST(ChaosTable, DoublingAndRollTwiceNesting) {
  struct Case {
    const char* what;
    std::vector<Die> dice;
    const char* line1;
    const char* line2;
    std::array<float, 8> bonus;
  };
  const char* const kAppendage = "付属器官。";
  const char* const kFlammable = "高発火性";
  const char* const kPow = "あり（ＰＯＷ）";
  const std::vector<Case> cases = {
      {"doubling, then X", {{87, 100}, {86, 95}}, kDoubling, kAppendage, {}},
      {"doubling at 88, nested 95",
       {{88, 100}, {95, 95}},
       kDoubling,
       "無害な外見。近接戦闘になるまで無害な生物に見える",
       {}},
      {"doubling twice, then X", {{87, 100}, {88, 95}, {77, 95}}, kAppendage, kDoubling, {}},
      {"doubling three times, then X",
       {{87, 100}, {87, 95}, {88, 95}, {23, 95}},
       kDoubling,
       kFlammable,
       {}},
      {"roll twice: A then B", {{96, 100}, {77, 95}, {23, 95}}, kFlammable, kAppendage, {}},
      {"roll twice at 100", {{100, 100}, {23, 95}, {77, 95}}, kAppendage, kFlammable, {}},
      {"roll twice: doubling (X = POW 5) then B",
       {{96, 100}, {87, 95}, {1, 95}, {5, 6}, {23, 95}},
       kFlammable,
       kDoubling,
       {0, 0, 0, 0, 0, 5, 0, 0}},
      {"roll twice: A = POW 2 then doubling (X)",
       {{96, 100}, {2, 95}, {2, 6}, {87, 95}, {77, 95}},
       kDoubling,
       kAppendage,
       {0, 0, 0, 0, 0, 2, 0, 0}},
      {"roll twice: doubling (X) then doubling (Y)",
       {{96, 100}, {87, 95}, {23, 95}, {88, 95}, {77, 95}},
       kDoubling,
       kAppendage,
       {}},
      {"roll twice: two POW rows",
       {{99, 100}, {1, 95}, {3, 6}, {4, 95}, {2, 6}, {5, 6}},
       kPow,
       kPow,
       {0, 0, 0, 0, 0, 10, 0, 0}},
      {"roll twice: two armour rows",
       {{97, 100}, {33, 95}, {38, 95}},
       "あり（ＡＰ）",
       "あり（ＡＰ）",
       {18, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ScriptedRandom random;
    for (const Die& d : c.dice) random.faces(d.sides, {d.face});
    const ChaosState chaos = rollOnce(random);
    EXPECT_EQ(sjis::toUtf8(chaos.chaosText1), c.line1) << c.what;
    EXPECT_EQ(sjis::toUtf8(chaos.chaosText2), c.line2) << c.what;
    // Both kinds of row set the flag, however deep the nesting goes.
    EXPECT_EQ(chaos.chaosTwoLines, 1) << c.what;
    EXPECT_EQ(chaos.chaosBonus, c.bonus) << c.what;
  }
}

TEST(ChaosTable, RollTwiceKeepsEachRollsOwnNumbers) {
  ScriptedRandom random = scripted({{96, 100}, {45, 95}, {1, 6}, {2, 6}, {45, 95}, {6, 6}, {6, 6}});
  const ChaosState chaos = rollOnce(random);
  EXPECT_EQ(sjis::toUtf8(chaos.chaosText1),
            "呪文を吸収（１２ＭＰまで。吸収した分を自分のＭＰに）。");
  EXPECT_EQ(sjis::toUtf8(chaos.chaosText2),
            "呪文を吸収（　３ＭＰまで。吸収した分を自分のＭＰに）。");
}

// The first value, 0.97, shows 98 on 1D100 and so asks for two more rolls. Both of these then show
// 95, the last row with a single text. On 1D100 they would show 100 and start yet more rolls.
TEST(ChaosTable, NestedRollsUse1D95) {
  // The largest r below 1 is 100 on 1D100 but 95 on the nested 1D95.
  ScriptedRandom random({0.97f, 0x1.fffffep-1f, 0x1.fffffep-1f});
  const ChaosState chaos = rollOnce(random);
  EXPECT_EQ(sjis::toUtf8(chaos.chaosText1), "無害な外見。近接戦闘になるまで無害な生物に見える");
  EXPECT_EQ(chaos.chaosText2, chaos.chaosText1);
}

TEST(ChaosTable, LeavesTheSecondLineOfAnEarlierCreature) {
  ChaosState chaos;
  // A row with one line writes chaosText1 only, so a state used again for the next creature keeps
  // its old second line. Readers must go by chaosTwoLines to know whether that line counts.
  chaos.chaosText2 = "earlier";
  ScriptedRandom random = scripted({{23, 100}});
  rollChaosFeature(chaos, random);
  EXPECT_EQ(chaos.chaosText2, "earlier");
  // Row numbers run from 1 to 100. The values just outside must throw instead of picking a row.
  EXPECT_THROW(applyChaosRow(0, chaos, random), std::out_of_range);
  EXPECT_THROW(applyChaosRow(101, chaos, random), std::out_of_range);
}

// Under a fixed seed, the first roll of every generation lands on each group
// of rows as often as its share of 1 to 100. Rows are told apart by what
// they leave: the text without its rolled digits, and the armour raise.
TEST(ChaosTable, FrequenciesUnderAFixedSeed) {
  // Walks the text one character at a time. A lead byte of E0 or more is taken as a three-byte
  // character and anything else as one byte, which is enough for the kana, kanji, full-width forms
  // and ASCII in the table. The ideographic space goes too, because it pads short numbers.
  // Half-width characters stay, such as "etc." and the blank in the explosion text.
  auto stripNumbers = [](const std::string& utf8) {
    std::string out;
    for (std::size_t k = 0; k < utf8.size();) {
      const std::string ch = utf8.substr(k, (static_cast<unsigned char>(utf8[k]) >= 0xE0) ? 3 : 1);
      k += ch.size();
      const bool fullWidthDigit = ch.size() == 3 && ch >= "０" && ch <= "９";
      if (!fullWidthDigit && ch != "　") out += ch;
    }
    return out;
  };
  // Rows that differ only in their digits share a key, so their shares add up: the hideous looks
  // at 25 to 30 make 3 + 2 + 1 = 6. The key "two lines" stands for 87, 88 and 96 to 100, seven
  // numbers in all.
  const std::map<std::string, int> expectedPercent = {
      {"あり（ＰＯＷ）", 6},
      {"あり（ＤＥＸ）", 3},
      {"あり（ＳＴＲ）", 3},
      {"あり（ＣＯＮ）", 3},
      {"あり（ＳＩＺ）", 3},
      {"酸（ＰＯＴ）を日回、吐ける。", 2},
      {"火（Ｄダメージ）を日回、吐ける。", 2},
      {"高発火性", 2},
      {"忌まわしい外見。敵からの攻撃は－％", 6},
      {"体表に毒（ＰＯＴ）。アーマーを貫通しなければ無効", 2},
      {"あり（ＡＰ）+6", 3},
      {"あり（ＡＰ）+9", 2},
      {"あり（ＡＰ）+12", 2},
      {"呪文を吸収（ＭＰまで。吸収した分を自分のＭＰに）。", 6},
      {"呪文を反射（ＭＰまで。自分は無傷）。", 6},
      {"精霊の復讐", 3},
      {"移動力が＋ｍされる（ストライクランクあたり）。", 2},
      {"死ぬと同時に爆発。 Ｄのダメージ", 2},
      {"各負傷部位は戦闘ラウンドにＤ－ＨＰの割合で再生", 7},
      {"移動時に不快な叫び声", 2},
      {"体表にペニー相当の玉石など。", 3},
      {"ひどい悪臭。ＣＯＮの倍以下を出さないと気絶", 2},
      {"恐ろしい姿。ＰＯＷの倍以下を出さないと消沈", 2},
      {"敵を惑わす。", 2},
      {"付属器官。", 10},
      {"ランダムに決めた命中部位一か所が一切ダメージを受けなくなる", 1},
      {"魅集。", 1},
      {"ＤＥＸメートルの跳躍能力", 2},
      {"外見に催眠作用。ＩＮＴの倍以下をロール。失敗すると喰われるetc.", 2},
      {"無害な外見。近接戦闘になるまで無害な生物に見える", 1},
      {"two lines", 7},
  };
  int total = 0;
  for (const auto& [key, percent] : expectedPercent) total += percent;
  // The groups must account for all of 1 to 100 before their shares can be compared with the
  // counts.
  ASSERT_EQ(total, 100);

  constexpr int kRolls = 200000;
  std::map<std::string, int> seen;
  RandomSource random(424242);
  ChaosState chaos;
  for (int k = 0; k < kRolls; ++k) {
    // Bonuses are added to what the state holds, so without this reset the armour raise would grow
    // from roll to roll and give keys such as "+15".
    chaos.chaosBonus.fill(0);
    chaos.chaosTwoLines = 0;
    rollChaosFeature(chaos, random);
    std::string key = "two lines";
    // A roll with two lines is counted as a whole. Its first line may hold the text of a nested
    // row, which would swell that row's own count.
    if (chaos.chaosTwoLines == 0) {
      key = stripNumbers(sjis::toUtf8(chaos.chaosText1));
      // The three armour rows have the same text, so the raise is added to the key to tell them
      // apart, as in "+6".
      if (chaos.chaosBonus[0] != 0) key += "+" + std::to_string(int(chaos.chaosBonus[0]));
    }
    ++seen[key];
  }
  for (const auto& [key, count] : seen)
    EXPECT_TRUE(expectedPercent.count(key)) << "unexpected: " << key;
  // Goes through the expected keys, so a group that never came up is found as well: seen[key] then
  // gives 0.
  for (const auto& [key, percent] : expectedPercent) {
    const double p = percent / 100.0;
    // The standard deviation of a share over kRolls tries. For a 1 percent row it is about
    // 0.00022, so five of them allow about 0.0011 either way.
    const double sigma = std::sqrt(p * (1 - p) / kRolls);
    EXPECT_NEAR(seen[key] / double(kRolls), p, 5 * sigma) << key;
  }
}

}  // namespace
}  // namespace bestiaron
