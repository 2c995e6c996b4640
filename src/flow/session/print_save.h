// "印　刷／保　存" of the result menu: the creature on the screen saved as a
// text file, a printable page and a picture of the screen, and what
// happened told in the message area.
#pragma once

#include <string>
#include <vector>

#include "flow/session/saved_sheet.h"
#include "flow/session/session.h"

namespace bestiaron {

// The lines (Shift-JIS, at most five, each at most 79 bytes) that tell the
// user what was written and, when the save stopped, what failed and why.
// The file names are shown whole; with showDirectories the folder they are
// in has a row of its own, shortened in the middle when it is long.
std::vector<std::string> saveMessageLines(const SheetSaveResult& result, bool showDirectories);

// Saves the individual on the screen into the save directory, shows the
// outcome in rows 20-24 until RETURN, and returns with colour 7 and the
// scroll window at rows 2-25. A failed save is shown, never thrown.
void printOrSaveSheet(Session& p, const ShownIndividual& shown);

}  // namespace bestiaron
