// The chaos table made ready for rolling, once per process: what each row
// rolls and adds, the row of every result, and every line of text a row can
// leave, one for each sum its dice can show, so that a roll only copies one.
// A line is made the first time it is asked for: a run that rolls a few
// individuals makes a few of the thousands, and one that rolls none, none.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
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
  // Safe to call from several threads at once.
  const std::string& line(int index) const {
    made(index);
    return line_[static_cast<std::size_t>(index)];
  }
  const std::string& lineUtf8(int index) const {
    made(index);
    return lineUtf8_[static_cast<std::size_t>(index)];
  }
  int lineCount() const { return static_cast<int>(line_.size()); }
  // The row (into chaosTable()) and the dice sums of a line.
  struct LineSource {
    int row;
    int sum0;
    int sum1;
  };
  LineSource sourceOf(int index) const;
  const std::string& line(const PreparedChaosRow& row, int sum0, int sum1) const {
    return line(lineIndex(row, sum0, sum1));
  }

 private:
  void made(int index) const {
    if (!made_[static_cast<std::size_t>(index)].load(std::memory_order_acquire)) make(index);
  }
  void make(int index) const;

  std::array<PreparedChaosRow, kChaosRows> row_;
  std::array<std::uint8_t, 101> rowIndex_{};
  // Sized at the start and never moved: a line once made stays where it is.
  mutable std::vector<std::string> line_;
  mutable std::vector<std::string> lineUtf8_;
  // Each row's three pieces in Shift-JIS, converted when its first line is
  // made.
  mutable std::array<std::array<std::string, 3>, kChaosRows> piece_;
  mutable std::array<bool, kChaosRows> pieceMade_{};
  std::unique_ptr<std::atomic<bool>[]> made_;
  mutable std::mutex making_;
};

const ChaosLines& chaosLines();

}  // namespace bestiaron
