// The damage-bonus text of STR + SIZ.
#include <cmath>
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
    // The text is the last four characters of " <n>d6"; from 100 dice on only
    // the last two digits of n survive that cut. A sum too large for a float
    // has no count of dice to show.
    const float dice = intFloor((sum - rules.damageBonusDiceFrom) / rules.damageBonusDiceEvery) +
                       rules.damageBonusFirstDice;
    const int lastTwo = static_cast<int>(std::fmod(dice, 100.0f));
    text.assign(4, ' ');
    if (dice >= 10) text[0] = static_cast<char>('0' + lastTwo / 10);
    text[1] = static_cast<char>('0' + lastTwo % 10);
    text[2] = 'd';
    text[3] = '6';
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
