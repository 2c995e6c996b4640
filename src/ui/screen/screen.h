// The 80 x 25 text screen over the 640 x 400 graphics plane, as pure data.
// Every change goes through the operations of this class; the terminal
// code, the text sheet and the saved picture only read it. Texts are
// Shift-JIS; one byte is one column. The graphics plane is the rectangles
// filled on it, which is all the program ever draws there.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/sjis.h"

namespace bestiaron {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kDotsWide = 640;
inline constexpr int kDotsHigh = 400;

struct Cell {
  unsigned char byte = ' ';
  unsigned char colour = 7;  // 0-7 plain, 8-15 reverse
  // The second byte of a two-byte character whose first byte is the cell
  // to the left. Such a cell is never a character of its own.
  bool trail = false;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  // Rows and columns count from 1, as the rules do.
  void locate(int row, int column);
  void setColour(int colour);
  int colour() const { return colour_; }
  int cursorRow() const { return cursorRow_; }
  // 1 to 80, or 81 right after a text that filled column 80.
  int cursorColumn() const { return cursorColumn_; }

  // Writes at the cursor in the current colour. With newLine the cursor goes
  // to column 1 of the next row, scrolling the window when it passes the
  // bottom row. Text that would run past column 80 is cut there: it neither
  // wraps nor scrolls, and a two-byte character is never split. Writing over
  // one half of a two-byte character blanks the other half.
  void print(std::string_view sjis, bool newLine = true);
  void blanks(int n);  // n blanks at the cursor, cursor after them
  static std::string repeat(std::string_view character, int n);

  void setScrollWindow(int top, int bottom);
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }
  void clearWindow();  // text of the window only; cursor to its top row
  void clearAll();     // all text and graphics; cursor to the window's top row

  // The character shown at (row, column): two bytes when the cell starts a
  // two-byte character, one byte otherwise (a trail cell reads as its byte).
  // Both throw std::out_of_range for a position off the screen.
  std::string readCell(int row, int column) const;
  // Inline: the renderer and the text sheet read every cell of every frame.
  Cell cell(int row, int column) const {
    const std::size_t i = indexOf(row, column);
    return Cell{bytes_[i], colours_[i], trails_[i]};
  }

  // The bytes of row `row`, one per column, into out[0] to out[79].
  void rowBytes(int row, char* out) const { std::memcpy(out, rowText(row).data(), kScreenColumns); }
  // The same bytes where the screen holds them, valid until it changes.
  std::string_view rowText(int row) const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()) + indexOf(row, 1),
                            kScreenColumns);
  }

  // The character a cell shows: at the first column of a two-byte character
  // the whole character, otherwise its byte alone (print never leaves the
  // second half of a character without its first).
  sjis::CharInfo characterAt(int row, int column) const {
    const std::size_t i = indexOf(row, column);
    if (trails_[i]) return {};
    if (column < kScreenColumns && trails_[i + 1]) return sjis::pairOf(bytes_[i], bytes_[i + 1]);
    return sjis::oneByte(bytes_[i]);
  }

  // Graphics plane: dots hold palette entries 0-15, 0 where nothing was filled.
  void fillRect(int x1, int y1, int x2, int y2, int paletteEntry);
  void setPalette(int entry, int code);  // code 0x000-0xFFF, red high
  int palette(int entry) const { return palette_[entry & 15]; }
  std::uint8_t dot(int x, int y) const {
    for (auto r = rects_.rbegin(); r != rects_.rend(); ++r)
      if (x >= r->x1 && x <= r->x2 && y >= r->y1 && y <= r->y2) return r->entry;
    return 0;
  }
  // The rectangles that make the plane, in the order filled: a later one
  // lies over the earlier ones. One wholly covered is dropped.
  struct FilledRect {
    int x1, y1, x2, y2;  // corners on the plane, inclusive
    std::uint8_t entry;
  };
  const std::vector<FilledRect>& filledRects() const { return rects_; }

  void beep();
  unsigned beeps() const { return beeps_; }

 private:
  static constexpr std::size_t kCells = kScreenRows * kScreenColumns;
  [[noreturn]] static void offScreen(int row, int column);
  static std::size_t indexOf(int row, int column) {
    if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns)
      offScreen(row, column);
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  // Cells [first, last) as a cleared screen has them.
  void clearCells(std::size_t first, std::size_t last);
  void newLine();
  void scrollUp();

  // The cells as three planes, row after row: a row's bytes lie side by
  // side, so that the text sheet reads a row at once and clearing is a fill.
  std::array<unsigned char, kCells> bytes_;
  std::array<unsigned char, kCells> colours_;  // 0-7 plain, 8-15 reverse
  std::array<bool, kCells> trails_;            // as Cell::trail
  std::vector<FilledRect> rects_;
  std::array<int, 16> palette_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  int colour_ = 7;
  int windowTop_ = 1;
  int windowBottom_ = kScreenRows;
  unsigned beeps_ = 0;
};

}  // namespace bestiaron
