// The damage-bonus text of STR + SIZ.
#include <cmath>
#include <cstdio>
#include <string>

#include "generation/generate.h"
#include "text/numbers.h"

namespace bestiaron {

void setDamageBonusText(float sum, std::string& text) {
  const GameRules& rules = kGameRules;
  for (const DamageBonusStep& step : rules.damageBonus) {
    if (sum >= step.from && sum <= step.to) {
      text.assign(step.text, 4);
      return;
    }
  }
  if (sum >= rules.damageBonusDiceFrom && std::isfinite(sum)) {
    // " <n>d6" in four characters while n has two digits at most; from 100
    // dice on every digit of n, which the sheet's field cuts to its last four
    // characters as the old sheet does. A sum too large for a float has no
    // count of dice to show.
    const float dice = intFloor((sum - rules.damageBonusDiceFrom) / rules.damageBonusDiceEvery) +
                       rules.damageBonusFirstDice;
    if (dice < 100) {
      const int n = static_cast<int>(dice);
      text.assign(4, ' ');
      if (n >= 10) text[0] = static_cast<char>('0' + n / 10);
      text[1] = static_cast<char>('0' + n % 10);
      text[2] = 'd';
      text[3] = '6';
    } else {
      char digits[48];  // FLT_MAX has 39 digits
      const int length = std::snprintf(digits, sizeof digits, "%.0f", static_cast<double>(dice));
      text.assign(digits, static_cast<std::size_t>(length));
      text += "d6";
    }
  } else {
    // Below the first step, between two steps (12.5, 40.5) or not a number:
    // no damage bonus.
    text.clear();
  }
}

std::string damageBonusText(float sum) {
  std::string text;
  setDamageBonusText(sum, text);
  return text;
}

}  // namespace bestiaron
