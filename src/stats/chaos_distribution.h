// The exact distribution of the chaos roll: which rows come up and show,
// how often there are two lines, and the bonuses they add together.
#pragma once

#include <array>
#include <cstdint>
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

// The outcomes' bonuses as whole numbers, one row per bonus ([0] armour,
// [1..7] STR..APP) and a byte per outcome, the bonus plus 128 (so that the
// bytes compare as the bonuses do): what the sums gather their
// combinations of bonuses by. Empty when a bonus is not a whole number from
// -128 to 127 (the table's all are).
struct BonusBytes {
  std::array<std::vector<std::uint8_t>, 8> row;
  std::array<bool, 8> constant{};  // the row's bytes are all the same
  // The outcomes' probabilities side by side, for the loops over the rows.
  std::vector<double> probability;

  // Fills `constant` from the rows.
  void noteConstantRows();

  bool empty() const { return row[0].empty(); }
  // The bonus a byte stands for (+0, never -0).
  static float value(std::uint8_t byte) { return static_cast<float>(int{byte} - 128); }
};
BonusBytes bonusBytesOf(const std::vector<BonusOutcome>& outcomes);

struct ChaosDistribution {
  // Every combination of bonuses that can occur, each once.
  std::vector<BonusOutcome> outcomes;
  BonusBytes bytes;                  // of `outcomes`
  std::vector<ChaosRowChance> rows;  // all rows of the table, in its order
  double twoLines = 0;
};

// The roll as generation makes it: 1D100, nested rolls 1D95, the doubling
// row chaining without limit (summed in closed form). Computed once.
const ChaosDistribution& chaosDistribution();

namespace detail {
// The whole computation of chaosDistribution(), every outcome worked out
// and merged: what its table of outcomes is written from and held to.
ChaosDistribution computeChaosDistribution();
}  // namespace detail

// No chaos roll: one outcome without any bonus, no row, one line.
const ChaosDistribution& noChaos();

}  // namespace bestiaron::stats
