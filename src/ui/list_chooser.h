// The highlight bar over entries already written on the screen, one entry
// every second row.
#pragma once

#include "ui/key_source.h"
#include "ui/screen.h"

namespace bestiaron {

inline constexpr int choiceNextBlock = -1;      // ROLL UP
inline constexpr int choicePreviousBlock = -2;  // ROLL DOWN
inline constexpr int choiceCancel = -3;         // ESC

// Parameters in the rules' order; cursorRow and choice are written back.
struct ChooserParams {
  int firstColumn = 0;
  int cursorRow = 0;
  int lastColumn = 0;
  int highlightColour = 14;
  int firstRow = 0;
  int lastRow = 0;
  int rollKeysEnabled = 0;
  int choice = 0;
};

void chooseFromList(Screen& screen, KeySource& keys, ChooserParams& p);

}  // namespace bestiaron
