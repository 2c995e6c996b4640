// The chaos feature table, row by row. Every text is byte for byte what the
// sheet shows: "－" is the full-width hyphen-minus U+FF0D, "ｍ" the
// full-width small m, "etc." half-width, and the explosion piece ends with
// one half-width blank.
#include "chaos/chaos_table.h"

namespace bestiaron {

namespace {

using E = ChaosEffect;
constexpr ChaosDice kNoDice{};
constexpr ChaosSlot kNoSlot{};

constexpr ChaosRow bonus(int low, int high, int index, int count, const char* text) {
  return {low,
          high,
          E::Bonus,
          index,
          0,
          1,
          {ChaosDice{count, 6, 1}, kNoDice},
          {text, "", ""},
          {kNoSlot, kNoSlot}};
}

constexpr ChaosRow armour(int low, int high, int raise) {
  return {low,
          high,
          E::Bonus,
          0,
          raise,
          0,
          {kNoDice, kNoDice},
          {"あり（ＡＰ）", "", ""},
          {kNoSlot, kNoSlot}};
}

constexpr ChaosRow text(int low, int high, const char* line) {
  return {low, high, E::Text, 0, 0, 0, {kNoDice, kNoDice}, {line, "", ""}, {kNoSlot, kNoSlot}};
}

// A text with one rolled number after `before`.
constexpr ChaosRow number(int low, int high, ChaosDice dice, int width, const char* before,
                          const char* after) {
  return {low,
          high,
          E::Text,
          0,
          0,
          1,
          {dice, kNoDice},
          {before, after, ""},
          {ChaosSlot{0, width}, kNoSlot}};
}

constexpr std::array<ChaosRow, kChaosRows> kTable = {{
    bonus(1, 3, 5, 1, "あり（ＰＯＷ）"),
    bonus(4, 5, 5, 2, "あり（ＰＯＷ）"),
    bonus(6, 6, 5, 3, "あり（ＰＯＷ）"),
    bonus(7, 8, 6, 2, "あり（ＤＥＸ）"),
    bonus(9, 9, 6, 4, "あり（ＤＥＸ）"),
    bonus(10, 11, 1, 2, "あり（ＳＴＲ）"),
    bonus(12, 12, 1, 4, "あり（ＳＴＲ）"),
    bonus(13, 14, 2, 2, "あり（ＣＯＮ）"),
    bonus(15, 15, 2, 4, "あり（ＣＯＮ）"),
    bonus(16, 17, 3, 2, "あり（ＳＩＺ）"),
    bonus(18, 18, 3, 4, "あり（ＳＩＺ）"),
    // T = 1D6 is rolled first, P = 2D10 second; the text shows P before T.
    {19,
     20,
     E::Text,
     0,
     0,
     2,
     {ChaosDice{1, 6, 1}, ChaosDice{2, 10, 1}},
     {"酸（", "ＰＯＴ）を１日", "回、吐ける。"},
     {ChaosSlot{1, 2}, ChaosSlot{0, 1}}},
    // The fire row's 1D6 has a field of 2, so an ideographic space always
    // stands before its digit.
    number(21, 22, {1, 6, 1}, 2, "火（３Ｄ６ダメージ）を１日", "回、吐ける。"),
    text(23, 24, "高発火性"),
    text(25, 27, "忌まわしい外見。敵からの攻撃は－２０％"),
    text(28, 29, "忌まわしい外見。敵からの攻撃は－３０％"),
    text(30, 30, "忌まわしい外見。敵からの攻撃は－４０％"),
    number(31, 32, {2, 10, 1}, 2, "体表に毒（", "ＰＯＴ）。アーマーを貫通しなければ無効"),
    armour(33, 35, 6),
    armour(36, 37, 9),
    armour(38, 39, 12),
    text(40, 42, "呪文を吸収（２ＭＰまで。吸収した分を自分のＭＰに）。"),
    text(43, 44, "呪文を吸収（４ＭＰまで。吸収した分を自分のＭＰに）。"),
    number(45, 45, {2, 6, 1}, 2, "呪文を吸収（", "ＭＰまで。吸収した分を自分のＭＰに）。"),
    text(46, 48, "呪文を反射（２ＭＰまで。自分は無傷）。"),
    text(49, 50, "呪文を反射（４ＭＰまで。自分は無傷）。"),
    number(51, 51, {2, 6, 1}, 2, "呪文を反射（", "ＭＰまで。自分は無傷）。"),
    text(52, 54, "精霊の復讐"),
    number(55, 56, {2, 6, 1}, 2, "移動力が＋", "ｍされる（ストライクランクあたり）。"),
    number(57, 58, {1, 6, 1}, 1, "死ぬと同時に爆発。 ", "Ｄ６のダメージ"),
    text(59, 65, "各負傷部位は１戦闘ラウンドに２Ｄ６－５ＨＰの割合で再生"),
    text(66, 67, "移動時に不快な叫び声"),
    number(68, 69, {1, 10, 100}, 4, "体表に", "ペニー相当の玉石など。"),
    number(70, 70, {1, 10, 1000}, 5, "体表に", "ペニー相当の玉石など。"),
    text(71, 72, "ひどい悪臭。ＣＯＮの５倍以下を出さないと気絶"),
    text(73, 74, "恐ろしい姿。ＰＯＷの５倍以下を出さないと消沈"),
    text(75, 76, "敵を惑わす。"),
    text(77, 86, "付属器官。"),
    {87,
     88,
     E::Doubling,
     0,
     0,
     0,
     {kNoDice, kNoDice},
     {"混沌の諸相が２倍になる（最初から持っている場合にはそれが２倍）", "", ""},
     {kNoSlot, kNoSlot}},
    text(89, 89, "ランダムに決めた命中部位一か所が一切ダメージを受けなくなる"),
    text(90, 90, "魅集。"),
    text(91, 92, "ＤＥＸメートルの跳躍能力"),
    text(93, 94, "外見に催眠作用。ＩＮＴの５倍以下をロール。失敗すると喰われるetc."),
    text(95, 95, "無害な外見。近接戦闘になるまで無害な生物に見える"),
    {96, 100, E::RollTwice, 0, 0, 0, {kNoDice, kNoDice}, {"", "", ""}, {kNoSlot, kNoSlot}},
}};

}  // namespace

const std::array<ChaosRow, kChaosRows>& chaosTable() { return kTable; }

}  // namespace bestiaron
