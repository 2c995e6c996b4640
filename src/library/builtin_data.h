// The rules that do not vary by creature, as typed constant data in UTF-8:
// labels, skill names and categories, the 27 hit-location tables, the help
// lines of the creature list. The compiler checks that every hit-location
// table's d20 ranges cover 1 to 20 once, in order, for melee and for
// missiles, and that every row has an HP-share class of 1 to 4.
// builtin_tables.h holds their Shift-JIS form, converted once.
#pragma once

#include <array>

#include "library/builtin_tables.h"

namespace bestiaron {

// Holds the fixed rule tables as compile-time constants and lets the compiler reject a
// hit-location table that breaks the rules. row() builds one HitLocationData, kBodyData gathers
// these into arrays of equal size, and bodyRows finds where a table's rows end. validBodyData
// walks all the tables inside a static_assert, so a wrong number stops the build and does not
// surface as a bad roll. At run time loadBuiltInTables reads the same arrays in order and stores
// entry t, row r at t + 1, r + 1, which makes position in a list part of the data.
struct HitLocationData {
  // Null is the only end mark a table has: rows left out of an initialiser keep this default and
  // count as unused. In the tables below it points to a string literal, so nothing has to be
  // freed.
  const char* name = nullptr;
  // A named row left at the default {0, 0} fails validBodyData, because the first number expected
  // is 1.
  D20Range melee;
  // Kept apart from melee because the two differ for the same location: in table 1 the fourth row
  // is hit on 12 in melee but on 11 to 15 by missiles.
  D20Range missile;
  int shareClass = 0;  // 1 to 4: how much of the hit points the location takes
};

// The rows of one table; those past its last row have no name.
using BodyData = std::array<HitLocationData, kMaxBodyRows>;

// Counts the named rows from the front and stops at the first null name. The bound is needed too,
// since table 13 fills all 12 rows and so has no null name to stop at. A name after a gap is not
// counted here; validBodyData rejects that case. BuiltInTables::rowCount uses this same count at
// run time.
constexpr int bodyRows(const BodyData& body) {
  int n = 0;
  while (n < kMaxBodyRows && body[static_cast<std::size_t>(n)].name != nullptr) ++n;
  return n;
}

// Every table has rows, no name after its last row, ranges that cover 1 to
// 20 once in order (melee and missile alike) and share classes 1 to 4.
constexpr bool validBodyData(const std::array<BodyData, kBodyTypes>& tables) {
  for (const BodyData& body : tables) {
    const int rows = bodyRows(body);
    // A table missing from the end of the initialiser list still exists as an array of nameless
    // rows, and this is what turns it into a build error.
    if (rows == 0) return false;
    // The number at which the next row must begin, one for each column, because melee and missile
    // ranges end at different places.
    int nextMelee = 1, nextMissile = 1;
    // Runs over all the slots and not just the counted rows, so that names after the end are seen
    // as well.
    for (int r = 0; r < kMaxBodyRows; ++r) {
      const HitLocationData& row = body[static_cast<std::size_t>(r)];
      if (r >= rows) {
        // The loader stops at the first null name, so a named row behind a gap would be dropped
        // silently.
        if (row.name != nullptr) return false;
        // Unused rows hold zeros, which the range and class tests below would refuse.
        continue;
      }
      // Equality catches gaps and overlaps alike: after 5 to 8 the next row must begin at 9, as 10
      // would leave 9 without a location and 8 would give it two. The second test refuses a
      // reversed range but lets a single number such as 12 to 12 pass.
      if (row.melee.from != nextMelee || row.melee.to < row.melee.from) return false;
      if (row.missile.from != nextMissile || row.missile.to < row.missile.from) return false;
      if (row.shareClass < 1 || row.shareClass > 4) return false;
      // Both ends belong to the range, so the next row begins one past it: 9 to 11 leads to 12.
      nextMelee = row.melee.to + 1;
      nextMissile = row.missile.to + 1;
    }
    // Reaching 21 means the last row ended exactly at 20. A smaller value leaves high rolls
    // without a location, a larger one runs past the die.
    if (nextMelee != 21 || nextMissile != 21) return false;
  }
  return true;
}

// The four range numbers are plain ints, so the compiler cannot tell a swapped pair: melee comes
// first, then missile. row("胸  部", 12, 12, 11, 15, 1) is hit on 12 in melee, on 11 to 15 by
// missiles, and has share class 1.
constexpr HitLocationData row(const char* name, int meleeFrom, int meleeTo, int missileFrom,
                              int missileTo, int shareClass) {
  // The braces fill the members in the order they are declared, so this line must change together
  // with any reordering of HitLocationData or D20Range.
  return {name, {meleeFrom, meleeTo}, {missileFrom, missileTo}, shareClass};
}

// The labels of the sheet's left column, 0 to 13; 7 is a blank row.
inline constexpr std::array<const char*, 14> kCharLabelData = {
    "ＳＴＲ", "ＣＯＮ", "ＳＩＺ", "ＩＮＴ", "ＰＯＷ", "ＤＥＸ", "ＡＰＰ",
    " ",      "移動１", "移動２", "ＭＰ．", "ＦＰ．", "ＨＰ．", "DEX.SR",
};

// Position gives the skill its number: the loader stores entry k at k + 1, so "操船" is skill 1 and
// "（特殊）" skill 35. Inserting or moving a name renumbers those after it. The array size must match
// the number of names, since a missing one would be a null pointer that the loader passes on
// untested.
inline constexpr std::array<const char*, 35> kSkillNameData = {
    "操船",     "登攀",     "回避",     "ジャンプ", "乗馬",     "泳ぎ",     "投げ",
    "言ｲｸﾙﾒ",   "雄弁",     "歌唱",     "自国会話", "外国会話", "動物知識", "製作",
    "鑑定",     "応急手当", "人間知識", "護身術",   "鉱物知識", "植物知識", "自国読書",
    "外国読書", "航海術",   "世界知識", "修理",     "早業",     "物を隠す", "演奏",
    "聞き耳",   "視力",     "捜索",     "追跡",     "隠れる",   "忍び歩き", "（特殊）",
};

// Numbered like the skills, one above the position: "運動" is category 1 and "隠密" category 7.
inline constexpr std::array<const char*, 7> kSkillCategoryData = {
    "運動", "交渉", "知識", "魔術", "操作", "知覚", "隠密",
};

// The number above each table is its body type, one more than its index, and rowCount subtracts
// that one again. Names take at most 6 bytes in Shift-JIS, the width of the name field: "右  脚" is
// 2 + 2 + 2, and "右後ﾋﾚ" fits because half-width katakana take one byte each. Rows must rise in d20
// order, as the warning about missing locations relies on it: a creature of body type 1 with 5
// locations lacks rows 6 and 7, so melee rolls of 16-20 and missile rolls of 18-20 hit nothing.
inline constexpr std::array<BodyData, kBodyTypes> kBodyData = {{
    // 1
    {{
        row("右  脚", 1, 4, 1, 3, 2),
        row("左  脚", 5, 8, 4, 6, 2),
        row("腹  部", 9, 11, 7, 10, 2),
        row("胸  部", 12, 12, 11, 15, 1),
        row("右  腕", 13, 15, 16, 17, 3),
        row("左  腕", 16, 18, 18, 19, 3),
        row("頭  部", 19, 20, 20, 20, 2),
    }},
    // 2
    {{
        row("右後脚", 1, 2, 1, 2, 3),
        row("左後脚", 3, 4, 3, 4, 3),
        row("腹  部", 5, 7, 5, 9, 1),
        row("胸  部", 8, 10, 10, 14, 1),
        row("右前脚", 11, 13, 15, 16, 3),
        row("左前脚", 14, 16, 17, 18, 3),
        row("頭  部", 17, 20, 19, 20, 2),
    }},
    // 3
    {{
        row("尾", 1, 2, 1, 2, 2),
        row("右  脚", 3, 5, 3, 5, 2),
        row("左  脚", 6, 8, 6, 8, 2),
        row("腹  部", 9, 11, 9, 11, 1),
        row("胸  部", 12, 15, 12, 15, 1),
        row("右  手", 16, 16, 16, 16, 3),
        row("左  手", 17, 17, 17, 17, 3),
        row("頭  部", 18, 20, 18, 20, 2),
    }},
    // 4
    {{
        row("右  脚", 1, 3, 1, 2, 3),
        row("左  脚", 4, 6, 3, 4, 3),
        row("腹  部", 7, 9, 5, 8, 2),
        row("胸  部", 10, 10, 9, 13, 1),
        row("右  腕", 11, 14, 14, 16, 2),
        row("左  腕", 15, 18, 17, 19, 2),
        row("頭  部", 19, 20, 20, 20, 2),
    }},
    // 5
    {{
        row("尾", 1, 2, 1, 2, 2),
        row("右後脚", 3, 4, 3, 4, 2),
        row("左後脚", 5, 6, 5, 6, 2),
        row("腹  部", 7, 10, 7, 10, 1),
        row("胸  部", 11, 14, 11, 14, 1),
        row("右前脚", 15, 16, 15, 16, 2),
        row("左前脚", 17, 18, 17, 18, 2),
        row("頭  部", 19, 20, 19, 20, 2),
    }},
    // 6
    {{
        row("右後脚", 1, 2, 1, 1, 3),
        row("左後脚", 3, 4, 2, 2, 3),
        row("胴体後", 5, 6, 3, 6, 1),
        row("胴体前", 7, 8, 7, 10, 1),
        row("右前脚", 9, 10, 11, 11, 3),
        row("左前脚", 11, 12, 12, 12, 3),
        row("胸  部", 13, 14, 13, 17, 1),
        row("右  腕", 15, 16, 18, 18, 3),
        row("左  腕", 17, 18, 19, 19, 3),
        row("頭  部", 19, 20, 20, 20, 2),
    }},
    // 7
    {{
        row("尾", 1, 3, 1, 3, 2),
        row("右後脚", 4, 4, 4, 4, 3),
        row("左後脚", 5, 5, 5, 5, 3),
        row("胴体後", 6, 9, 6, 9, 1),
        row("胴体前", 10, 14, 10, 14, 1),
        row("右前脚", 15, 15, 15, 15, 3),
        row("左前脚", 16, 16, 16, 16, 3),
        row("頭  部", 17, 20, 17, 20, 2),
    }},
    // 8
    {{
        row("尾", 1, 2, 1, 1, 3),
        row("右後脚", 3, 4, 2, 2, 2),
        row("左後脚", 5, 6, 3, 3, 2),
        row("胴体後", 7, 8, 4, 8, 1),
        row("胴体前", 9, 10, 9, 14, 1),
        row("右  翼", 11, 12, 15, 15, 3),
        row("左  翼", 13, 14, 16, 16, 3),
        row("右前脚", 15, 16, 17, 17, 2),
        row("左前脚", 17, 18, 18, 18, 2),
        row("頭  部", 19, 20, 19, 20, 2),
    }},
    // 9
    {{
        row("右後脚", 1, 2, 1, 2, 2),
        row("左後脚", 3, 4, 3, 4, 2),
        row("腹  部", 5, 8, 5, 8, 1),
        row("胸  部", 9, 12, 9, 12, 1),
        row("右前脚", 13, 14, 13, 14, 2),
        row("左前脚", 15, 16, 15, 16, 2),
        row("鼻", 17, 17, 17, 17, 3),
        row("頭  部", 18, 20, 18, 20, 2),
    }},
    // 10
    {{
        row("脚", 1, 6, 1, 4, 2),
        row("胴", 7, 10, 5, 9, 2),
        row("胸  部", 11, 12, 10, 15, 1),
        row("腕", 13, 16, 16, 18, 2),
        row("頭  部", 17, 20, 19, 20, 2),
    }},
    // 11
    {{
        row("尾", 1, 3, 1, 3, 2),
        row("下腹部", 4, 8, 4, 8, 1),
        row("腹  部", 9, 13, 9, 13, 1),
        row("右ヒレ", 14, 14, 14, 14, 3),
        row("左ヒレ", 15, 15, 15, 15, 3),
        row("頭", 16, 20, 16, 20, 2),
    }},
    // 12
    {{
        row("右  脚", 1, 3, 1, 2, 2),
        row("左  脚", 4, 6, 3, 4, 2),
        row("腹  部", 7, 9, 5, 8, 2),
        row("胸  部", 10, 10, 9, 13, 1),
        row("右  翼", 11, 12, 14, 15, 3),
        row("左  翼", 13, 14, 16, 17, 3),
        row("右  腕", 15, 16, 18, 18, 3),
        row("左  腕", 17, 18, 19, 19, 3),
        row("頭  部", 19, 20, 20, 20, 2),
    }},
    // 13
    {{
        row("右後脚", 1, 1, 1, 1, 4),
        row("左後脚", 2, 2, 2, 2, 4),
        row("右  脚", 3, 3, 3, 3, 4),
        row("左  脚", 4, 4, 4, 4, 4),
        row("腹  部", 5, 9, 5, 9, 1),
        row("右中脚", 10, 10, 10, 10, 4),
        row("左中脚", 11, 11, 11, 11, 4),
        row("右前脚", 12, 12, 12, 12, 4),
        row("左前脚", 13, 13, 13, 13, 4),
        row("右前腕", 14, 15, 14, 15, 2),
        row("左前腕", 16, 17, 16, 17, 2),
        row("胸  部", 18, 20, 18, 20, 1),
    }},
    // 14
    {{
        row("右後脚", 1, 2, 1, 1, 3),
        row("左後脚", 3, 4, 2, 2, 3),
        row("胴体後", 5, 7, 3, 7, 1),
        row("胴体前", 8, 10, 8, 12, 1),
        row("右  翼", 11, 11, 13, 14, 3),
        row("左  翼", 12, 12, 15, 16, 3),
        row("右前脚", 13, 14, 17, 17, 3),
        row("左前脚", 15, 16, 18, 18, 3),
        row("頭  部", 17, 20, 19, 20, 2),
    }},
    // 15
    {{
        row("右後脚", 1, 2, 1, 1, 3),
        row("左後脚", 3, 4, 2, 2, 3),
        row("腹  部", 5, 7, 3, 6, 2),
        row("胸  部", 8, 9, 7, 11, 1),
        row("右  翼", 10, 13, 12, 15, 2),
        row("左  翼", 14, 17, 16, 19, 2),
        row("頭  部", 18, 20, 20, 20, 2),
    }},
    // 16
    {{
        row("右後脚", 1, 2, 1, 2, 2),
        row("左後脚", 3, 4, 3, 4, 2),
        row("後胴体", 5, 7, 5, 9, 1),
        row("前胴体", 8, 10, 10, 14, 1),
        row("右前脚", 11, 13, 15, 16, 2),
        row("左前脚", 14, 16, 17, 18, 2),
        row("頭  部", 17, 20, 19, 20, 4),
    }},
    // 17
    {{
        row("右後脚", 1, 1, 1, 1, 4),
        row("左後脚", 2, 2, 2, 2, 4),
        row("右中脚", 3, 3, 3, 3, 4),
        row("左中脚", 4, 4, 4, 4, 4),
        row("腹  部", 5, 9, 5, 9, 1),
        row("胸  部", 10, 13, 10, 13, 1),
        row("右前脚", 14, 14, 14, 14, 4),
        row("左前脚", 15, 15, 15, 15, 4),
        row("頭  部", 16, 20, 16, 20, 1),
    }},
    // 18
    {{
        row("右  脚", 1, 3, 1, 2, 2),
        row("左  脚", 4, 6, 3, 4, 2),
        row("尾", 7, 7, 5, 5, 3),
        row("腹  部", 8, 10, 6, 9, 2),
        row("胸  部", 11, 12, 10, 13, 1),
        row("右  翼", 13, 13, 14, 14, 3),
        row("左  翼", 14, 14, 15, 15, 3),
        row("右  腕", 15, 16, 16, 17, 2),
        row("左  腕", 17, 18, 18, 19, 2),
        row("頭  部", 19, 20, 20, 20, 2),
    }},
    // 19
    {{
        row("尾", 1, 6, 1, 5, 2),
        row("胴  部", 7, 10, 6, 10, 2),
        row("胸  部", 11, 12, 11, 15, 1),
        row("右  腕", 13, 15, 16, 17, 3),
        row("左  腕", 16, 18, 18, 19, 3),
        row("頭  部", 19, 20, 20, 20, 2),
    }},
    // 20
    {{
        row("尾", 1, 2, 1, 1, 3),
        row("右後脚", 3, 4, 2, 3, 2),
        row("左後脚", 5, 6, 4, 5, 2),
        row("胴体後", 7, 9, 6, 9, 1),
        row("胴体前", 10, 13, 10, 14, 1),
        row("右前脚", 14, 15, 15, 16, 2),
        row("左前脚", 16, 17, 17, 18, 2),
        row("頭  部", 18, 20, 19, 20, 2),
    }},
    // 21
    {{
        row("右後脚", 1, 2, 1, 2, 2),
        row("左後脚", 3, 4, 3, 4, 2),
        row("尾", 5, 6, 5, 5, 2),
        row("胴  部", 7, 9, 6, 9, 1),
        row("胸  部", 10, 12, 10, 14, 1),
        row("右前脚", 13, 14, 15, 16, 2),
        row("左前脚", 15, 16, 17, 18, 2),
        row("頭  部", 17, 20, 19, 20, 2),
    }},
    // 22
    {{
        row("腕　１", 1, 2, 1, 1, 3),
        row("腕　２", 3, 4, 2, 2, 3),
        row("腕　３", 5, 6, 3, 3, 3),
        row("腕　４", 7, 8, 4, 4, 3),
        row("腕　５", 9, 10, 5, 5, 3),
        row("腕　６", 11, 12, 6, 6, 3),
        row("腕　７", 13, 14, 7, 7, 3),
        row("腕　８", 15, 16, 8, 8, 3),
        row("頭", 17, 18, 9, 13, 1),
        row("体", 19, 20, 14, 20, 1),
    }},
    // 23
    {{
        row("尾", 1, 1, 1, 1, 3),
        row("右後ﾋﾚ", 2, 3, 2, 2, 2),
        row("左後ﾋﾚ", 4, 5, 3, 3, 2),
        row("下腹部", 6, 8, 4, 9, 1),
        row("腹  部", 9, 11, 10, 15, 1),
        row("右前ﾋﾚ", 12, 13, 16, 16, 2),
        row("左前ﾋﾚ", 14, 15, 17, 17, 2),
        row("頭／首", 16, 20, 18, 20, 2),
    }},
    // 24
    {{
        row("尾", 1, 6, 1, 6, 2),
        row("体", 7, 14, 7, 14, 1),
        row("頭", 15, 20, 15, 20, 2),
    }},
    // 25
    {{
        row("右後脚", 1, 4, 1, 3, 2),
        row("左後脚", 5, 8, 4, 6, 2),
        row("腹  部", 9, 10, 7, 10, 1),
        row("胸  部", 11, 12, 11, 14, 1),
        row("右前脚", 13, 14, 15, 15, 3),
        row("左前脚", 15, 16, 16, 16, 3),
        row("頭  部", 17, 20, 17, 20, 2),
    }},
    // 26
    {{
        row("尾", 1, 4, 1, 3, 2),
        row("腹  部", 5, 8, 4, 8, 2),
        row("胸  部", 9, 12, 9, 14, 1),
        row("右  翼", 13, 14, 15, 16, 3),
        row("左  翼", 15, 16, 17, 18, 3),
        row("頭  部", 17, 20, 19, 20, 2),
    }},
    // 27
    {{
        row("右  脚", 1, 3, 1, 2, 2),
        row("左  脚", 4, 6, 3, 4, 2),
        row("腹  部", 7, 8, 5, 7, 2),
        row("胸  部", 9, 11, 8, 13, 1),
        row("尾", 12, 12, 14, 14, 2),
        row("右  翼", 13, 14, 15, 16, 3),
        row("左  翼", 15, 16, 17, 18, 3),
        row("頭  部", 17, 20, 19, 20, 2),
    }},
}};

// Checked while compiling, at no cost at run time, which is why the functions and tables above
// must stay constexpr. The result is a single bool, so a failure does not tell which table or row
// is wrong; look at the rows edited last.
static_assert(validBodyData(kBodyData));

}  // namespace bestiaron
