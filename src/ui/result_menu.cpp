// The result menu.
#include "ui/result_menu.h"

#include <array>
#include <string>

#include "text/codec.h"
#include "ui/key_prompt.h"
#include "ui/list_chooser.h"

namespace bestiaron {

namespace {

void writeEntries(Screen& screen) {
  static const std::array<std::string, 3> entries = {
      sjis::lit("ダイス振り直し"), sjis::lit("印　刷／保　存"), sjis::lit("他クリーチャー")};
  for (int e = 0; e < 3; ++e) {
    // Entries stand on rows 20, 22 and 24, which must match the rows and first column given to the
    // chooser below.
    screen.locate(20 + 2 * e, 33);
    screen.print(entries[static_cast<std::size_t>(e)]);
  }
}

}  // namespace

void showResultMenu(Screen& screen, KeySource& keys, int& notePageLine, int& resultChoice,
                    const PrintOrSaveSheet& printOrSaveSheet) {
  // Set before the wait, so that choosing entry 1 can return without touching it again.
  resultChoice = resultRollAgain;
  waitForReturnKey(screen, keys, notePageLine);
  for (;;) {
    writeEntries(screen);
    // Each entry is seven two-byte characters, 14 columns from column 33, so the last column is
    // 46.
    ChooserParams p{.firstColumn = 33,
                    .cursorRow = 20,
                    .lastColumn = 46,
                    .highlightColour = 14,
                    .firstRow = 20,
                    .lastRow = 24,
                    .rollKeysEnabled = 0};
    chooseFromList(screen, keys, p);
    if (p.choice == 1) {
      clearMessageArea(screen);
      return;
    }
    if (p.choice == 3) {
      // The menu stays as it is; the category menu repaints the screen.
      resultChoice = resultOtherCreature;
      return;
    }
    // This choice stays in the loop: the entries are written again and the chooser starts afresh
    // with new parameters.
    if (p.choice == 2) {
      if (printOrSaveSheet) {
        printOrSaveSheet();
      } else {
        // Column 50 is right of the entries, so the notice covers none of them.
        screen.locate(21, 50);
        screen.print(sjis::lit("印刷／保存はまだできません"));
      }
    }
  }
}

}  // namespace bestiaron
