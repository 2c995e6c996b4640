// Short skill names, in the order of the built-in skill table.
#include "report/render/skill_short_name.h"

#include <array>

#include "text/numbers.h"

namespace bestiaron {

namespace {

// Skills 1 to 35: the first characters of a name, or those that tell it
// from its neighbours (自国会話 自話, 自国読書 自読).
constexpr std::array<std::string_view, 35> kShortNames = {
    "操船", "登攀", "回避", "跳躍", "乗馬", "泳ぎ", "投げ", "言ｲｸ", "雄弁", "歌唱", "自話", "外話",
    "動知", "製作", "鑑定", "応急", "人知", "護身", "鉱知", "植知", "自読", "外読", "航海", "世知",
    "修理", "早業", "物隠", "演奏", "聞耳", "視力", "捜索", "追跡", "隠れ", "忍歩", "特殊"};

}  // namespace

std::string_view skillShortName(float skillNumber) {
  const float n = roundHalfEven(skillNumber);
  if (!(n >= 1 && n <= static_cast<float>(kShortNames.size()))) return "技能";
  return kShortNames[static_cast<std::size_t>(n) - 1];
}

}  // namespace bestiaron
