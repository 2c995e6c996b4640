// The forms of a damage text.
#include "library/damage_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "text/codec.h"

namespace bestiaron {

namespace {

// Poisons, diseases and acids go after dice; the rest are what a weapon
// does instead of harm.
constexpr std::array<std::string_view, 19> kEffectWords = {
    "毒",   "病",   "血",   "酸",   "捕獲", "絡め",   "転倒", "目隠し", "窒息", "溺れ",
    "気絶", "眠り", "石化", "魅了", "支配", "迷わせ", "恐怖", "悪夢",   "幻"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at`, at least one; `at` moves past them. `nonZero`: whether
// one of them is not 0.
bool digits(std::string_view t, std::size_t& at, bool* nonZero = nullptr) {
  const std::size_t from = at;
  bool any = false;
  while (at < t.size() && isDigit(t[at])) any |= t[at++] != '0';
  if (nonZero != nullptr) *nonZero = any;
  return at > from;
}

// Terms NdS, with a die of one side at least and one die at least (0d6 or
// 1d0 rolls nothing), and whole numbers, joined by + or -.
bool isDice(std::string_view t) {
  std::size_t at = 0;
  for (;;) {
    bool count = false, sides = false;
    if (!digits(t, at, &count)) return false;
    if (at < t.size() && (t[at] == 'd' || t[at] == 'D') &&
        !(digits(t, ++at, &sides) && count && sides))
      return false;
    if (at == t.size()) return true;
    if (t[at] != '+' && t[at] != '-') return false;
    ++at;
  }
}

bool isEffectWord(std::string_view sjisText) {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    for (std::string_view w : kEffectWords) out.push_back(sjis::lit(w));
    return out;
  }();
  return std::find(words.begin(), words.end(), sjisText) != words.end();
}

}  // namespace

std::span<const std::string_view> damageEffectWords() { return kEffectWords; }

bool isDamageText(std::string_view text) {
  if (text == "-" || isDice(text) || isEffectWord(text)) return true;
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && isDice(text.substr(0, comma)) &&
         isEffectWord(text.substr(comma + 1));
}

}  // namespace bestiaron
