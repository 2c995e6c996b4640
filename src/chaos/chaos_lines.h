// The chaos table made ready for rolling, once per process: what each row
// rolls and adds, the row of every result, and every line of text a row can
// leave, one for each sum its dice can show, so that a roll only copies one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chaos/chaos_table.h"

namespace bestiaron {

struct PreparedChaosRow {
  ChaosEffect effect;
  int bonusIndex;
  int fixedBonus;
  int rollCount;
  std::array<int, 2> count;  // dice of each rolled value; 0 beyond rollCount
  std::array<float, 2> sides;
  std::array<int, 2> scale;
  // Where the row's lines are: the line of dice sums s0 and s1 is
  // firstLine + s0 * span + s1 - base.
  int firstLine;
  int span;
  int base;
};

class ChaosLines {
 public:
  // Throws std::logic_error when the table's rows do not cover 1 to 100.
  ChaosLines();

  // The row index (into chaosTable()) of a result 1 to 100.
  int rowIndexOf(int result) const { return rowIndex_[result]; }
  const PreparedChaosRow& row(int index) const { return row_[index]; }
  // The line of a row for its dice sums: its index, and the line itself in
  // Shift-JIS, byte for byte what the sheet shows, and in UTF-8.
  int lineIndex(const PreparedChaosRow& row, int sum0, int sum1) const {
    return row.firstLine + sum0 * row.span + sum1 - row.base;
  }
  const std::string& line(int index) const { return line_[static_cast<std::size_t>(index)]; }
  const std::string& lineUtf8(int index) const {
    return lineUtf8_[static_cast<std::size_t>(index)];
  }
  int lineCount() const { return static_cast<int>(line_.size()); }
  const std::string& line(const PreparedChaosRow& row, int sum0, int sum1) const {
    return line(lineIndex(row, sum0, sum1));
  }

 private:
  std::array<PreparedChaosRow, kChaosRows> row_;
  std::array<std::uint8_t, 101> rowIndex_{};
  std::vector<std::string> line_;
  std::vector<std::string> lineUtf8_;
};

const ChaosLines& chaosLines();

}  // namespace bestiaron
