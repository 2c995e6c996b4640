// The "[ret]" key prompt of every paged screen.
#include "ui/screens/key_prompt.h"

#include <string>

#include "ui/screen/keys.h"

namespace bestiaron {

void waitForReturnKey(Screen& screen, KeySource& keys) {
  // Any other key, special keys included, only writes the prompt again.
  for (;;) {
    screen.setColour(2);
    screen.locate(19, 73);
    screen.print("[ret]", true);
    screen.locate(19, 78);
    if (keys.waitForKey(screen) == keys::kReturn) break;
  }
  screen.setColour(7);
  clearMessageArea(screen);
  screen.locate(19, 73);
  screen.blanks(5);
}

// Column 80 is left as it stands: 79 blanks from column 1.
void clearMessageArea(Screen& screen) {
  const std::string blankRow(79, ' ');
  for (int row = 20; row <= 24; ++row) {
    screen.locate(row, 1);
    screen.print(blankRow, true);
  }
}

}  // namespace bestiaron
