// The rules of the values derived from the characteristics: the damage-bonus
// text of STR + SIZ and the strike-rank step of a characteristic.
#include <cmath>
#include <string>

#include "generation/generate.h"
#include "text/numbers.h"

namespace bestiaron {

std::string damageBonusText(float sum) {
  if (sum >= 1 && sum <= 12) return "-1d4";
  if (sum >= 13 && sum <= 24) return "   0";
  if (sum >= 25 && sum <= 32) return " 1d4";
  if (sum >= 33 && sum <= 40) return " 1d6";
  // The text is the last four characters of " <n>d6"; from 100 dice on only
  // the last two digits of n survive that cut. A sum too large for a float
  // has no count of dice to show.
  if (sum >= 41 && std::isfinite(sum)) {
    const float dice = intFloor((sum - 41) / 16) + 2;
    const int lastTwo = static_cast<int>(std::fmod(dice, 100.0f));
    std::string text(4, ' ');
    if (dice >= 10) text[0] = static_cast<char>('0' + lastTwo / 10);
    text[1] = static_cast<char>('0' + lastTwo % 10);
    text[2] = 'd';
    text[3] = '6';
    return text;
  }
  // Below 1, between two ranges (12.5, 40.5) or not a number: no damage bonus.
  return {};
}

int strikeRankStep(float v) {
  if (v >= 1 && v <= 9) return 4;
  if (v >= 10 && v <= 15) return 3;
  if (v >= 16 && v <= 19) return 2;
  if (v >= 20) return 1;
  return 0;
}

}  // namespace bestiaron
