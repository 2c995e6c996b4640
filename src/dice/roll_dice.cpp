// rollDice: the one way the program throws dice.
#include "dice/random_source.h"
#include "text/numbers.h"

namespace bestiaron {

float rollDice(RandomSource& random, float count, float sides, float addend) {
  // The count is taken once; a whole loop counter keeps a fractional count
  // from adding a die.
  const int dice = loopCount(count);
  float sum = 0;
  for (int k = 1; k <= dice; ++k) {
    // r is at most 1 - 2^-24, and the float product of that and a whole s
    // always rounds to below s (the distance s x 2^-24 is at least half a
    // step of the floats near s), so a die never shows s + 1.
    sum += intFloor(random.randomUnit() * sides) + 1;
  }
  return addend + sum;
}

}  // namespace bestiaron
