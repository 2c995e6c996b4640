// Views of the screen model for tests, in UTF-8: one line per row (trailing
// blanks kept) and one line per row of colour digits (0-9, a-f), the text of
// a span of a row, and both together for a golden file that shows a screen
// whole.
#pragma once

#include <string>

#include "text/codec.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// Columns firstColumn to lastColumn of one row. Decoded cell by cell along
// the trail marks, so that a stray lead byte next to an unrelated byte shows
// as "?" and not as a character the screen does not hold; control bytes
// show as "?" too, to keep one line per row.
inline std::string dumpRow(const Screen& screen, int row, int firstColumn = 1,
                           int lastColumn = kScreenColumns) {
  std::string out;
  for (int c = firstColumn; c <= lastColumn; ++c) {
    if (c < lastColumn && screen.cell(row, c + 1).trail) {
      out += sjis::toUtf8(screen.readCell(row, c), sjis::Invalid::Screen);
      ++c;
    } else {
      out += sjis::toUtf8(std::string(1, static_cast<char>(screen.cell(row, c).byte)),
                          sjis::Invalid::Screen);
    }
  }
  return out;
}

inline std::string dumpText(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    out += dumpRow(screen, r);
    out += '\n';
  }
  return out;
}

inline std::string dumpColours(const Screen& screen) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) out += kHex[screen.cell(r, c).colour & 15];
    out += '\n';
  }
  return out;
}

inline std::string dumpScreen(const Screen& screen) {
  return "text:\n" + dumpText(screen) + "colours:\n" + dumpColours(screen);
}

// The colours of columns first to last of a row, one hexadecimal digit each.
inline std::string rowColours(const Screen& screen, int row, int first = 1,
                              int last = kScreenColumns) {
  return dumpColours(screen).substr((row - 1) * (kScreenColumns + 1) + (first - 1),
                                    last - first + 1);
}

}  // namespace bestiaron
