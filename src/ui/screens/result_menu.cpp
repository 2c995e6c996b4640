// The result menu.
#include "ui/screens/result_menu.h"

#include <array>
#include <string>

#include "text/codec.h"
#include "ui/screens/key_prompt.h"
#include "ui/screens/list_chooser.h"

namespace bestiaron {

namespace {

// Offers a menu of three entries and returns the one picked. The entries have to be printed before
// chooseFromList runs, since it reads the bar's text back from the screen. Bar rows 20, 22 and 24
// come back as entries 1, 2 and 3.
void writeEntries(Screen& screen) {
  static const std::array<std::string, 3> entries = {
      sjis::lit("ダイス振り直し"), sjis::lit("印　刷／保　存"), sjis::lit("他クリーチャー")};
  for (int e = 0; e < 3; ++e) {
    screen.locate(20 + 2 * e, 33);
    screen.print(entries[static_cast<std::size_t>(e)]);
  }
}

}  // namespace

ResultChoice showResultMenu(Screen& screen, KeySource& keys) {
  for (;;) {
    writeEntries(screen);
    // Seven two-byte characters make 14 columns, hence 33 to 46.
    const ListChoice choice = chooseFromList(screen, keys,
                                             ChooserParams{.firstColumn = 33,
                                                           .cursorRow = 20,
                                                           .lastColumn = 46,
                                                           .highlightColour = 14,
                                                           .firstRow = 20,
                                                           .lastRow = 24,
                                                           .rollKeysEnabled = 0});
    // With the roll keys off only Escape continues here; the next pass reprints the entries in
    // colour 7 and restarts the bar at row 20.
    if (choice.key != ListKey::Entry) continue;
    switch (choice.entry) {
      case 1:
        clearMessageArea(screen);
        return ResultChoice::RollAgain;
      case 2:
        return ResultChoice::PrintSave;
      case 3:
        return ResultChoice::OtherCreature;
    }
  }
}

}  // namespace bestiaron
