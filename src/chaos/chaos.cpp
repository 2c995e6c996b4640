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
  int lines = 0;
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
    row.firstLine = lines;
    row.span = high[1] - low[1] + 1;
    row.base = low[0] * row.span + low[1];
    lines += (high[0] - low[0] + 1) * row.span;
  }
  if (expected != 101) throw std::logic_error("chaos feature table does not end at 100");
  line_.resize(static_cast<std::size_t>(lines));
  lineUtf8_.resize(static_cast<std::size_t>(lines));
  made_ = std::make_unique<std::atomic<bool>[]>(static_cast<std::size_t>(lines));
}

ChaosLines::LineSource ChaosLines::sourceOf(int index) const {
  // The row is the last one whose lines start at or before the index.
  int i = 0;
  while (i + 1 < kChaosRows && row_[static_cast<std::size_t>(i + 1)].firstLine <= index) ++i;
  const PreparedChaosRow& row = row_[static_cast<std::size_t>(i)];
  // index = firstLine + s0 * span + s1 - base, s1 from count[1] (its least
  // sum) to count[1] + span - 1.
  const int k = index - row.firstLine + row.base;
  const int s0 = (k - row.count[1]) / row.span;
  return {i, s0, k - s0 * row.span};
}

void ChaosLines::make(int index) const {
  const std::lock_guard<std::mutex> lock(making_);
  const auto at = static_cast<std::size_t>(index);
  if (made_[at].load(std::memory_order_relaxed)) return;
  const auto [i, s0, s1] = sourceOf(index);
  const PreparedChaosRow& row = row_[static_cast<std::size_t>(i)];
  const ChaosRow& r = chaosTable()[static_cast<std::size_t>(i)];
  std::array<std::string, 3>& piece = piece_[static_cast<std::size_t>(i)];
  if (!pieceMade_[static_cast<std::size_t>(i)]) {
    for (int p = 0; p < 3; ++p) piece[static_cast<std::size_t>(p)] = sjis::lit(r.piece[p]);
    pieceMade_[static_cast<std::size_t>(i)] = true;
  }
  line_[at] = lineOf(r, piece, {row.scale[0] * s0, row.scale[1] * s1});
  lineUtf8_[at] = sjis::toUtf8(line_[at]);
  made_[at].store(true, std::memory_order_release);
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
