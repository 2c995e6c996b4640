// The text screen model: cells, cursor, colour, scroll window, graphics plane.
#include "ui/screen.h"

#include <algorithm>
#include <stdexcept>

#include "text/sjis.h"

namespace bestiaron {

namespace {

// The analog palette a PC-9801 starts with, as red/green/blue hex digits.
constexpr std::array<int, 16> kDefaultPalette = {0x000, 0x007, 0x700, 0x707, 0x070, 0x077,
                                                 0x770, 0x777, 0x444, 0x00F, 0xF00, 0xF0F,
                                                 0x0F0, 0x0FF, 0xFF0, 0xFFF};

}  // namespace

Screen::Screen() : cells_(kScreenRows * kScreenColumns), palette_(kDefaultPalette) {}

void Screen::locate(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kScreenRows);
  cursorColumn_ = std::clamp(column, 1, kScreenColumns);
}

void Screen::setColour(int colour) { colour_ = colour & 15; }

// A position off the screen is a caller's mistake; reading past the vector
// would show it as garbage instead.
void Screen::offScreen(int row, int column) {
  throw std::out_of_range("screen cell (" + std::to_string(row) + ", " + std::to_string(column) +
                          ") is off the 80 x 25 screen");
}

void Screen::beep() { ++beeps_; }

// Writing one half of a two-byte character would leave the other half as a
// stray byte; the stray half becomes a blank, as it would on the real screen.
//
//   writing over     | the other half      | becomes
//   -----------------+---------------------+------------------------------
//   a lead cell      | trail at column + 1 | blank (unless rewritten next)
//   a trail cell     | lead at column - 1  | blank
void Screen::putByte(int row, int column, unsigned char b, bool trail) {
  Cell& c = cells_[(row - 1) * kScreenColumns + (column - 1)];
  if (c.trail && column > 1 && !trail) {
    Cell& lead = cells_[(row - 1) * kScreenColumns + (column - 2)];
    lead.byte = ' ';
  }
  if (!c.trail && column < kScreenColumns) {
    Cell& next = cells_[(row - 1) * kScreenColumns + column];
    if (next.trail) {
      next.byte = ' ';
      next.trail = false;
    }
  }
  c.byte = b;
  c.colour = static_cast<unsigned char>(colour_);
  c.trail = trail;
}

void Screen::print(std::string_view text, bool newLine) {
  const int row = cursorRow_;
  int col = cursorColumn_;
  // Text is cut at column 80: nothing wraps into the next row or scrolls the
  // window by running long, and a two-byte character that would straddle the
  // edge is left out whole.
  for (const sjis::Char c : sjis::Chars(text)) {
    if (col + static_cast<int>(c.columns()) - 1 > kScreenColumns) break;
    putByte(row, col++, static_cast<unsigned char>(c.bytes[0]), false);
    if (c.bytes.size() == 2) putByte(row, col++, static_cast<unsigned char>(c.bytes[1]), true);
  }
  if (newLine) {
    this->newLine();
  } else {
    // Column 81 after a text that filled column 80: the next text written
    // there is cut away whole.
    cursorColumn_ = std::min(col, kScreenColumns + 1);
  }
}

void Screen::newLine() {
  cursorColumn_ = 1;
  if (cursorRow_ == windowBottom_) {
    scrollUp();
  } else if (cursorRow_ < kScreenRows) {
    ++cursorRow_;
  }
}

void Screen::scrollUp() {
  for (int r = windowTop_; r < windowBottom_; ++r)
    std::copy_n(cells_.begin() + r * kScreenColumns, kScreenColumns,
                cells_.begin() + (r - 1) * kScreenColumns);
  std::fill_n(cells_.begin() + (windowBottom_ - 1) * kScreenColumns, kScreenColumns, Cell{});
}

void Screen::blanks(int n) {
  if (n > 0) print(std::string(static_cast<std::size_t>(n), ' '), false);
}

std::string Screen::repeat(std::string_view character, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += character;
  return out;
}

void Screen::setScrollWindow(int top, int bottom) {
  windowTop_ = std::clamp(top, 1, kScreenRows);
  windowBottom_ = std::clamp(bottom, windowTop_, kScreenRows);
}

void Screen::clearWindow() {
  std::fill(cells_.begin() + (windowTop_ - 1) * kScreenColumns,
            cells_.begin() + windowBottom_ * kScreenColumns, Cell{});
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
}

void Screen::clearAll() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  rects_.clear();
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
}

std::string Screen::readCell(int row, int column) const {
  const Cell& c = cell(row, column);
  std::string out(1, static_cast<char>(c.byte));
  if (!c.trail && column < kScreenColumns && cell(row, column + 1).trail)
    out += static_cast<char>(cell(row, column + 1).byte);
  return out;
}

void Screen::fillRect(int x1, int y1, int x2, int y2, int paletteEntry) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kDotsWide - 1);
  y2 = std::min(y2, kDotsHigh - 1);
  if (x1 > x2 || y1 > y2) return;  // wholly off the plane
  std::erase_if(rects_, [&](const FilledRect& r) {
    return r.x1 >= x1 && r.x2 <= x2 && r.y1 >= y1 && r.y2 <= y2;
  });
  rects_.push_back({x1, y1, x2, y2, static_cast<std::uint8_t>(paletteEntry & 15)});
}

void Screen::setPalette(int entry, int code) { palette_[entry & 15] = code & 0xFFF; }

}  // namespace bestiaron
