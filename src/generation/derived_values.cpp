// The damage-bonus text of STR + SIZ.
#include <cmath>
#include <string>

#include "generation/generate.h"
#include "text/numbers.h"

namespace bestiaron {

void setDamageBonusText(float sum, std::string& text) {
  if (sum >= 1 && sum <= 12) {
    text.assign("-1d4");
  } else if (sum >= 13 && sum <= 24) {
    text.assign("   0");
  } else if (sum >= 25 && sum <= 32) {
    text.assign(" 1d4");
  } else if (sum >= 33 && sum <= 40) {
    text.assign(" 1d6");
  } else if (sum >= 41 && std::isfinite(sum)) {
    // The text is the last four characters of " <n>d6"; from 100 dice on only
    // the last two digits of n survive that cut. A sum too large for a float
    // has no count of dice to show.
    const float dice = intFloor((sum - 41) / 16) + 2;
    const int lastTwo = static_cast<int>(std::fmod(dice, 100.0f));
    text.assign(4, ' ');
    if (dice >= 10) text[0] = static_cast<char>('0' + lastTwo / 10);
    text[1] = static_cast<char>('0' + lastTwo % 10);
    text[2] = 'd';
    text[3] = '6';
  } else {
    // Below 1, between two ranges (12.5, 40.5) or not a number: no damage bonus.
    text.clear();
  }
}

std::string damageBonusText(float sum) {
  std::string text;
  setDamageBonusText(sum, text);
  return text;
}

}  // namespace bestiaron
