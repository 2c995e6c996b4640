// Rolling the chaos feature table: its lines made once, and the plain roll.
// The roll itself, one row per roll with the doubling and roll-twice rows
// nesting further rolls, is in chaos.h, where a trace can be given to it.
#include "chaos/chaos.h"

#include <stdexcept>

#include "chaos/chaos_table.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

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

// piece[0] + slot[0] + piece[1] + slot[1] + piece[2], the pieces converted.
std::string lineOf(const ChaosRow& row, const std::array<std::string, 3>& piece,
                   const std::array<int, 2>& value) {
  std::string out = piece[0];
  for (int k = 0; k < 2; ++k) {
    const ChaosSlot& slot = row.slot[k];
    if (slot.roll >= 0) appendFullWidthNumber(out, value[slot.roll], slot.width);
    out.append(piece[k + 1]);
  }
  return out;
}

}  // namespace

ChaosLines::ChaosLines() {
  const auto& table = chaosTable();
  int expected = 1;
  for (int i = 0; i < kChaosRows; ++i) {
    const ChaosRow& r = table[i];
    if (r.low != expected || r.high < r.low)
      throw std::logic_error("chaos feature table rows are not contiguous");
    for (int result = r.low; result <= r.high; ++result)
      rowIndex_[result] = static_cast<std::uint8_t>(i);
    expected = r.high + 1;

    PreparedChaosRow& row = row_[i];
    row.effect = r.effect;
    row.bonusIndex = r.bonusIndex;
    row.fixedBonus = r.fixedBonus;
    row.rollCount = r.rollCount;
    // The sums s0 and s1 each die count can show: count to count x sides.
    std::array<int, 2> low{}, high{};
    for (int k = 0; k < 2; ++k) {
      const bool rolled = k < r.rollCount;
      row.count[k] = rolled ? r.dice[k].count : 0;
      row.sides[k] = static_cast<float>(rolled ? r.dice[k].sides : 0);
      row.scale[k] = rolled ? r.dice[k].scale : 0;
      low[k] = row.count[k];
      high[k] = rolled ? r.dice[k].count * r.dice[k].sides : 0;
    }
    row.firstLine = static_cast<int>(line_.size());
    row.span = high[1] - low[1] + 1;
    row.base = low[0] * row.span + low[1];
    std::array<std::string, 3> piece;
    for (int k = 0; k < 3; ++k) piece[k] = sjis::lit(r.piece[k]);
    for (int s0 = low[0]; s0 <= high[0]; ++s0)
      for (int s1 = low[1]; s1 <= high[1]; ++s1)
        line_.push_back(lineOf(r, piece, {row.scale[0] * s0, row.scale[1] * s1}));
  }
  for (const std::string& line : line_) lineUtf8_.push_back(sjis::toUtf8(line));
  if (expected != 101) throw std::logic_error("chaos feature table does not end at 100");
}

const ChaosLines& chaosLines() {
  static const ChaosLines lines;
  return lines;
}

std::string fullWidthNumber(int value, int width) {
  std::string out;
  appendFullWidthNumber(out, value, width);
  return out;
}

void rollChaosFeature(ChaosState& chaos, RandomSource& random) {
  NoChaosTrace none;
  rollChaosFeature(chaosLines(), chaos, random, none);
}

void applyChaosRow(int result, ChaosState& chaos, RandomSource& random) {
  if (result < 1 || result > 100) throw std::out_of_range("chaos roll outside 1 to 100");
  NoChaosTrace none;
  chaos_detail::applyRow(chaosLines(), chaos.chaosTwoLines == 1 ? 95 : 100, result, chaos, random,
                         none, 0);
}

}  // namespace bestiaron
