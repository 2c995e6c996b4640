// The chaos feature table and its roll.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "chaos/chaos_lines.h"
#include "chaos/chaos_state.h"
#include "dice/random_source.h"

namespace bestiaron {

// One roll of the chaos table as a trace is told it: after the row's own
// values are rolled and before the rolls it nests.
struct ChaosRollStep {
  int depth;                 // 0 for the first roll, one more for each roll a row nests
  int sides;                 // 100, or 95 while chaosTwoLines is 1
  int result;                // 1 to sides
  int row;                   // index into chaosTable()
  std::array<int, 2> value;  // the row's rolled values, scale included; 0 beyond its rollCount
  int bonusIndex;            // Bonus rows: the raised chaosBonus; -1 for other rows
  float bonus;               // what it added there
};

// The trace of a plain roll: told nothing, compiled away.
struct NoChaosTrace {
  void chaosRoll(const ChaosRollStep&) {}
};

// One roll of the table (1D95 while chaosTwoLines is 1, else 1D100),
// nested rolls included.
void rollChaosFeature(ChaosState& chaos, RandomSource& random);

// The same, telling `trace.chaosRoll` every roll; no value is drawn for it.
template <class Trace>
void rollChaosFeature(const ChaosLines& lines, ChaosState& chaos, RandomSource& random,
                      Trace& trace, int depth = 0);

// The row of a given result 1..100 applied directly, for tests and for the
// nested rolls.
void applyChaosRow(int result, ChaosState& chaos, RandomSource& random);

// `value` right-aligned in `width` characters, full-width digits and
// ideographic spaces, Shift-JIS.
std::string fullWidthNumber(int value, int width);

namespace chaos_detail {

// The sum of a row's dice (each die as rollDice throws it).
inline int rollSum(RandomSource& random, int count, float sides) {
  int sum = 0;
  for (int d = 0; d < count; ++d) sum += rollFace(random, sides);
  return sum;
}

inline void setLine1(const ChaosLines& lines, ChaosState& chaos, int index) {
  chaos.chaosLine1 = index;
  chaos.chaosText1 = lines.line(index);
}

template <class Trace>
void applyRow(const ChaosLines& lines, int sides, int result, ChaosState& chaos,
              RandomSource& random, Trace& trace, int depth) {
  const int index = lines.rowIndexOf(result);
  const PreparedChaosRow& row = lines.row(index);
  int sum0 = 0, sum1 = 0;
  if (row.rollCount > 0) sum0 = rollSum(random, row.count[0], row.sides[0]);
  if (row.rollCount > 1) sum1 = rollSum(random, row.count[1], row.sides[1]);
  const std::array<int, 2> value = {row.scale[0] * sum0, row.scale[1] * sum1};
  ChaosRollStep step{depth, sides, result, index, value, -1, 0};
  switch (row.effect) {
    case ChaosEffect::Bonus: {
      step.bonusIndex = row.bonusIndex;
      step.bonus = static_cast<float>(row.fixedBonus + value[0]);
      chaos.chaosBonus[static_cast<std::size_t>(row.bonusIndex)] += step.bonus;
      trace.chaosRoll(step);
      setLine1(lines, chaos, lines.lineIndex(row, sum0, sum1));
      break;
    }
    case ChaosEffect::Text:
      trace.chaosRoll(step);
      setLine1(lines, chaos, lines.lineIndex(row, sum0, sum1));
      break;
    case ChaosEffect::Doubling:
      trace.chaosRoll(step);
      chaos.chaosLine2 = lines.lineIndex(row, sum0, sum1);
      chaos.chaosText2 = lines.line(chaos.chaosLine2);
      chaos.chaosTwoLines = 1;
      rollChaosFeature(lines, chaos, random, trace, depth + 1);
      std::swap(chaos.chaosText1, chaos.chaosText2);
      std::swap(chaos.chaosLine1, chaos.chaosLine2);
      break;
    case ChaosEffect::RollTwice:
      trace.chaosRoll(step);
      chaos.chaosTwoLines = 1;
      rollChaosFeature(lines, chaos, random, trace, depth + 1);
      chaos.chaosText2 = chaos.chaosText1;
      chaos.chaosLine2 = chaos.chaosLine1;
      rollChaosFeature(lines, chaos, random, trace, depth + 1);
      break;
  }
}

}  // namespace chaos_detail

template <class Trace>
void rollChaosFeature(const ChaosLines& lines, ChaosState& chaos, RandomSource& random,
                      Trace& trace, int depth) {
  const int sides = chaos.chaosTwoLines == 1 ? 95 : 100;
  const int result = rollFace(random, static_cast<float>(sides));
  chaos_detail::applyRow(lines, sides, result, chaos, random, trace, depth);
}

}  // namespace bestiaron
