// The exact distribution of the chaos roll: which rows come up and show,
// how often there are two lines, and the bonuses they add together.
#pragma once

#include <array>
#include <vector>

namespace bestiaron::stats {

// One combination of chaos bonuses ([0] armour, [1..7] STR..APP) and its
// probability.
struct BonusOutcome {
  std::array<float, 8> bonus{};
  double probability = 0;
};

struct ChaosRowChance {
  int row = 0;        // index into chaosTable()
  double rolled = 0;  // the row comes up at least once (its effect applies)
  double shown = 0;   // one of the sheet's chaos lines is its text
};

struct ChaosDistribution {
  // Every combination of bonuses that can occur, each once.
  std::vector<BonusOutcome> outcomes;
  std::vector<ChaosRowChance> rows;  // all rows of the table, in its order
  double twoLines = 0;
};

// The roll as generation makes it: 1D100, nested rolls 1D95, the doubling
// row chaining without limit (summed in closed form). Computed once.
const ChaosDistribution& chaosDistribution();

// No chaos roll: one outcome without any bonus, no row, one line.
const ChaosDistribution& noChaos();

}  // namespace bestiaron::stats
