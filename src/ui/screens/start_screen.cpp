// The start screen.
#include "ui/screens/start_screen.h"

#include <string>

#include "text/codec.h"

namespace bestiaron {

void drawStartScreen(Screen& s) {
  s.setScrollWindow(1, kScreenRows);
  s.clearAll();
  s.setColour(7);
  s.setPalette(8, 0x050);  // dark green: the background of every screen
  s.setPalette(9, 0x333);  // dark grey: the lower panel
  s.locate(1, 1);
  s.print(sjis::lit("Ｂｅｓｔｉａｒｏｎ ") + std::string(kVersionText));
  // Row 1 keeps the title (and the banner) from here on.
  s.setScrollWindow(2, kScreenRows);
}

}  // namespace bestiaron
