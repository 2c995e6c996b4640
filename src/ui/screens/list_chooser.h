// The highlight bar over entries already written on the screen, one entry
// every second row.
#pragma once

#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// Parameters in the rules' order.
struct ChooserParams {
  int firstColumn = 0;
  int cursorRow = 0;  // where the bar starts
  int lastColumn = 0;
  int highlightColour = 14;
  int firstRow = 0;
  int lastRow = 0;
  int rollKeysEnabled = 0;  // 1: ROLL UP and ROLL DOWN answer; anything else: ignored
};

// What ended the choosing.
enum class ListKey {
  Entry,         // RETURN
  NextPage,      // ROLL UP
  PreviousPage,  // ROLL DOWN
  Cancel,        // ESC
};

struct ListChoice {
  ListKey key = ListKey::Cancel;
  // The entry under the bar for RETURN, 1 for the first row's: below 1 when
  // the bar stood above the first row (a page with no entries).
  int entry = 0;
  int barRow = 0;  // the row the bar was left on
};

ListChoice chooseFromList(Screen& screen, KeySource& keys, const ChooserParams& p);

}  // namespace bestiaron
