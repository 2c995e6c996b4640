// The highlight bar over entries already written on the screen.
#include "ui/screens/list_chooser.h"

#include <algorithm>
#include <string>

#include "ui/screen/keys.h"

namespace bestiaron {

namespace {

// The bar's text, read back from the screen. The entries were laid out for
// a reader that takes one character every second column, which only works
// for two-byte text starting at firstColumn. We walk the row character by
// character instead, a two-byte character whole (two columns) and a one-byte
// character alone (one column), while the column is at most lastColumn. For
// two-byte text this reads exactly the same characters; a row that mixes in
// half-width katakana or ASCII (a creature name may) is highlighted with its
// own text over its span instead of a jumble of half characters. A two-byte
// character starting at lastColumn is taken whole, so the creature list's bar
// ends at column 71.
std::string barText(const Screen& screen, int row, int firstColumn, int lastColumn) {
  std::string text;
  const int last = std::min(lastColumn, kScreenColumns);
  for (int c = firstColumn; c <= last;) {
    const std::string ch = screen.readCell(row, c);
    text += ch;
    c += static_cast<int>(ch.size());
  }
  return text;
}

void writeRow(Screen& screen, int row, int column, int colour, const std::string& text) {
  screen.locate(row, column);
  screen.setColour(colour);
  screen.print(text, true);
}

}  // namespace

// Waits for each key instead of polling: the screen between two keys is the
// same either way, and nothing spins.
ListChoice chooseFromList(Screen& screen, KeySource& keys, const ChooserParams& p) {
  int cursorRow = p.cursorRow;
  ListChoice choice;
  for (;;) {
    const std::string bar = barText(screen, cursorRow, p.firstColumn, p.lastColumn);
    writeRow(screen, cursorRow, p.firstColumn, p.highlightColour, bar);
    const std::string key = keys.waitForKey(screen);
    if (key == keys::kUp || key == keys::kDown) {
      // No wrap-around: at either end the row is written white and at once
      // highlighted again on the next pass.
      const int oldRow = cursorRow;
      if (key == keys::kUp) {
        cursorRow = std::max(cursorRow - 2, p.firstRow);
      } else {
        cursorRow = std::min(cursorRow + 2, p.lastRow);
      }
      writeRow(screen, oldRow, p.firstColumn, 7, bar);
    } else if (key == keys::kReturn) {
      choice = {ListKey::Entry, (cursorRow - p.firstRow) / 2 + 1, cursorRow};
      break;
    } else if ((key == keys::kRollUp || key == keys::kRollDown) && p.rollKeysEnabled == 1) {
      screen.beep();
      choice = {key == keys::kRollUp ? ListKey::NextPage : ListKey::PreviousPage, 0, cursorRow};
      break;
    } else if (key == keys::kEscape) {
      choice = {ListKey::Cancel, 0, cursorRow};
      break;
    }
  }
  screen.setColour(7);
  return choice;
}

}  // namespace bestiaron
