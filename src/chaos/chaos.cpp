// Rolling the chaos feature table: one row per roll, the doubling and
// roll-twice rows nesting further rolls, and the texts they leave.
#include "chaos/chaos.h"

#include <stdexcept>
#include <utility>

#include "chaos/chaos_table.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

// The table's texts in Shift-JIS, converted once, and the row of every
// result 1 to 100.
struct PreparedTable {
  std::array<std::array<std::string, 3>, kChaosRows> piece;
  std::array<int, 101> rowOf{};

  PreparedTable() {
    const auto& table = chaosTable();
    int expected = 1;
    for (int i = 0; i < kChaosRows; ++i) {
      const ChaosRow& row = table[i];
      if (row.low != expected || row.high < row.low)
        throw std::logic_error("chaos feature table rows are not contiguous");
      for (int k = 0; k < 3; ++k) piece[i][k] = sjis::lit(row.piece[k]);
      for (int result = row.low; result <= row.high; ++result) rowOf[result] = i;
      expected = row.high + 1;
    }
    if (expected != 101) throw std::logic_error("chaos feature table does not end at 100");
  }
};

const PreparedTable& prepared() {
  static const PreparedTable table;
  return table;
}

void appendFullWidthNumber(std::string& out, int value, int width) {
  // Digits without sign, right-aligned; a value wider than its field keeps
  // every digit.
  char digits[12];
  int n = 0;
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  for (int k = n; k < width; ++k) out.append("\x81\x40");  // ideographic space
  while (n > 0) {
    out.push_back('\x82');
    out.push_back(static_cast<char>(0x4F + (digits[--n] - '0')));  // ０ is 82 4F
  }
}

void writeText(int rowIndex, const std::array<int, 2>& value, std::string& out) {
  const ChaosRow& row = chaosTable()[rowIndex];
  const auto& piece = prepared().piece[rowIndex];
  out.assign(piece[0]);
  for (int k = 0; k < 2; ++k) {
    const ChaosSlot& slot = row.slot[k];
    if (slot.roll >= 0) appendFullWidthNumber(out, value[slot.roll], slot.width);
    out.append(piece[k + 1]);
  }
}

}  // namespace

std::string fullWidthNumber(int value, int width) {
  std::string out;
  appendFullWidthNumber(out, value, width);
  return out;
}

void rollChaosFeature(ChaosState& chaos, RandomSource& random) {
  const float sides = chaos.chaosTwoLines == 1 ? 95.0f : 100.0f;
  applyChaosRow(static_cast<int>(rollDice(random, 1, sides, 0)), chaos, random);
}

void applyChaosRow(int result, ChaosState& chaos, RandomSource& random) {
  if (result < 1 || result > 100) throw std::out_of_range("chaos roll outside 1 to 100");
  const int index = prepared().rowOf[result];
  const ChaosRow& row = chaosTable()[index];
  std::array<int, 2> value{};
  for (int k = 0; k < row.rollCount; ++k) {
    const ChaosDice& d = row.dice[k];
    value[k] = d.scale * static_cast<int>(rollDice(random, static_cast<float>(d.count),
                                                   static_cast<float>(d.sides), 0));
  }
  switch (row.effect) {
    case ChaosEffect::Bonus:
      chaos.chaosBonus[row.bonusIndex] += static_cast<float>(row.fixedBonus + value[0]);
      writeText(index, value, chaos.chaosText1);
      break;
    case ChaosEffect::Text:
      writeText(index, value, chaos.chaosText1);
      break;
    case ChaosEffect::Doubling:
      writeText(index, value, chaos.chaosText2);
      chaos.chaosTwoLines = 1;
      rollChaosFeature(chaos, random);
      std::swap(chaos.chaosText1, chaos.chaosText2);
      break;
    case ChaosEffect::RollTwice:
      chaos.chaosTwoLines = 1;
      rollChaosFeature(chaos, random);
      chaos.chaosText2 = chaos.chaosText1;
      rollChaosFeature(chaos, random);
      break;
  }
}

}  // namespace bestiaron
