// The menu under a finished creature sheet: roll again, print/save, or
// another creature.
#pragma once

#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

enum class ResultChoice {
  RollAgain,      // "ダイス振り直し": the message area is cleared for the next sheet
  PrintSave,      // "印　刷／保　存"
  OtherCreature,  // "他クリーチャー": the menu stays; the category menu repaints the screen
};

// Offers the three entries in the message area (the caller has waited for
// RETURN under the sheet's summary) until one is chosen; Escape shows them
// again.
ResultChoice showResultMenu(Screen& screen, KeySource& keys);

}  // namespace bestiaron
