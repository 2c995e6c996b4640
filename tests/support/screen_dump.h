// Views of a screen for tests: one text for a golden file that shows a
// screen whole (its text, then its colours cell for cell), and the colours
// of one span of a row (dumpRow of screen.h gives its text).
#pragma once

#include <string>

#include "ui/screen.h"

namespace bestiaron::test_support {

inline std::string dumpScreen(const Screen& screen) {
  return "text:\n" + dumpText(screen) + "colours:\n" + dumpColours(screen);
}

// The colours of columns first to last of a row, one hexadecimal digit each.
inline std::string rowColours(const Screen& screen, int row, int first = 1,
                              int last = kScreenColumns) {
  return dumpColours(screen).substr((row - 1) * (kScreenColumns + 1) + (first - 1),
                                    last - first + 1);
}

}  // namespace bestiaron::test_support
