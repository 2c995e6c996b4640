// The text screen model: cells, cursor, colour, scroll window, graphics plane.
#include "ui/screen/screen.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "text/sjis.h"

namespace bestiaron {

namespace {

// The analog palette a PC-9801 starts with, as red/green/blue hex digits.
constexpr std::array<int, 16> kDefaultPalette = {0x000, 0x007, 0x700, 0x707, 0x070, 0x077,
                                                 0x770, 0x777, 0x444, 0x00F, 0xF00, 0xF0F,
                                                 0x0F0, 0x0FF, 0xFF0, 0xFFF};

}  // namespace

Screen::Screen() : palette_(kDefaultPalette) { clearCells(0, kCells); }

void Screen::clearCells(std::size_t first, std::size_t last) {
  const Cell blank;
  std::memset(bytes_.data() + first, blank.byte, last - first);
  std::memset(colours_.data() + first, blank.colour, last - first);
  std::fill(trails_.begin() + static_cast<std::ptrdiff_t>(first),
            trails_.begin() + static_cast<std::ptrdiff_t>(last), blank.trail);
}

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
//
// Inside the written run every cell is rewritten, so only its two ends can
// leave half a character behind: the first cell when it was a second half,
// and the cell after the last when it is one. (A second half always stands
// right of its first half, which is never a second half itself: no two
// trail cells are neighbours.)
void Screen::print(std::string_view text, bool newLine) {
  const int first = cursorColumn_;
  const std::size_t at = static_cast<std::size_t>(cursorRow_ - 1) * kScreenColumns +
                         static_cast<std::size_t>(first - 1);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  // Text is cut at column 80: nothing wraps into the next row or scrolls the
  // window by running long, and a two-byte character that would straddle the
  // edge is left out whole.
  const std::size_t room =
      first <= kScreenColumns ? static_cast<std::size_t>(kScreenColumns + 1 - first) : 0;
  const std::size_t limit = std::min(text.size(), room);
  std::size_t written = 0;
  if (limit > 0) {
    bool* const trails = trails_.data() + at;
    const bool firstWasTrail = trails[0];
    // The bytes and colours of the run are copied whole; only which cells
    // are second halves needs a look at each character, and a text without
    // a byte from 80 (digits, blanks, the fields of a sheet) has none.
    if (sjis::isAscii(text.substr(0, limit))) {
      std::memset(trails, 0, limit);
      written = limit;
    } else {
      while (written < limit) {
        if (sjis::isLeadByte(bytes[written]) && written + 1 < text.size() &&
            sjis::isTrailByte(bytes[written + 1])) {
          if (written + 1 >= limit) break;
          trails[written] = false;
          trails[written + 1] = true;
          written += 2;
        } else {
          trails[written] = false;
          ++written;
        }
      }
    }
    std::memcpy(bytes_.data() + at, bytes, written);
    std::memset(colours_.data() + at, colour_, written);
    if (written > 0) {
      if (firstWasTrail && first > 1) bytes_[at - 1] = ' ';
      const std::size_t after = at + written;
      if (first + static_cast<int>(written) <= kScreenColumns && trails_[after]) {
        bytes_[after] = ' ';
        trails_[after] = false;
      }
    }
  }
  if (newLine) {
    this->newLine();
  } else {
    // Column 81 after a text that filled column 80: the next text written
    // there is cut away whole.
    cursorColumn_ = std::min(first + static_cast<int>(written), kScreenColumns + 1);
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
  const auto top = static_cast<std::size_t>(windowTop_ - 1) * kScreenColumns;
  const auto bottom = static_cast<std::size_t>(windowBottom_ - 1) * kScreenColumns;
  // The rows below the window's top move up one; the bottom row is cleared.
  std::memmove(bytes_.data() + top, bytes_.data() + top + kScreenColumns, bottom - top);
  std::memmove(colours_.data() + top, colours_.data() + top + kScreenColumns, bottom - top);
  std::memmove(trails_.data() + top, trails_.data() + top + kScreenColumns, bottom - top);
  clearCells(bottom, bottom + kScreenColumns);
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
  clearCells(static_cast<std::size_t>(windowTop_ - 1) * kScreenColumns,
             static_cast<std::size_t>(windowBottom_) * kScreenColumns);
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
}

void Screen::clearAll() {
  clearCells(0, kCells);
  rects_.clear();
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
}

std::string Screen::readCell(int row, int column) const {
  const Cell c = cell(row, column);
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
