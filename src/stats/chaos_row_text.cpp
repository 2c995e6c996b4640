// Names of the chaos table's rows for the statistics, from the table itself.
#include "stats/chaos_row_text.h"

#include "chaos/chaos_table.h"
#include "library/creature_template.h"

namespace bestiaron::stats {

namespace {

// Pads only below 10, so 7 gives "07" while 100 keeps its three digits.
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

std::string diceText(const ChaosDice& d) {
  std::string text = std::to_string(d.count) + "D" + std::to_string(d.sides);
  // A scale of 1 is left out: count 2, sides 6 gives "2D6", and with scale 10 "2D6x10".
  if (d.scale != 1) text += "x" + std::to_string(d.scale);
  return text;
}

}  // namespace

std::string chaosRowRange(int row) {
  const ChaosRow& r = chaosTable()[row];
  if (r.low == r.high) return twoDigits(r.low);
  return twoDigits(r.low) + "-" + twoDigits(r.high);
}

std::string chaosRowText(int row) {
  const ChaosRow& r = chaosTable()[row];
  std::string text = r.piece[0];
  // Three pieces enclose two slots, so the text is built as piece 0, slot 0, piece 1, slot 1,
  // piece 2.
  for (int k = 0; k < 2; ++k) {
    // A slot's roll is an index into the row's dice; a negative one adds nothing, and the pieces
    // on either side join directly.
    if (r.slot[k].roll >= 0) text += diceText(r.dice[r.slot[k].roll]);
    text += r.piece[k + 1];
  }
  return text;
}

std::string chaosRowEffect(int row) {
  const ChaosRow& r = chaosTable()[row];
  // Must come before the name lookup, as bonusIndex is used only for Bonus rows.
  if (r.effect != ChaosEffect::Bonus) return {};
  std::string effect = std::string(kChaosBonusNames[static_cast<std::size_t>(r.bonusIndex)]) + " +";
  if (r.rollCount == 0) return effect + std::to_string(r.fixedBonus);
  return effect + diceText(r.dice[0]);
}

}  // namespace bestiaron::stats
