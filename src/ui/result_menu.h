// The menu under a finished creature sheet: roll again, print/save, or
// another creature.
#pragma once

#include <functional>

#include "ui/key_source.h"
#include "ui/screen.h"

namespace bestiaron {

inline constexpr int resultRollAgain = 0;
inline constexpr int resultOtherCreature = 1;

// Called with the complete sheet on the screen; it must return with colour 7
// and the scroll window at rows 2 to 25. An empty function shows that
// print/save is not available.
using PrintOrSaveSheet = std::function<void()>;

// Waits for RETURN under the sheet's summary, then offers the three entries
// until one of "ダイス振り直し" (resultChoice 0) or "他クリーチャー" (1) is chosen.
void showResultMenu(Screen& screen, KeySource& keys, int& notePageLine, int& resultChoice,
                    const PrintOrSaveSheet& printOrSaveSheet);

}  // namespace bestiaron
