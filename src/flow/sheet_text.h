// The creature sheet as UTF-8 text: what the screen shows with the summary
// up, then the whole description. Drawn by the sheet's own code.
#pragma once

#include <string>

#include "ui/creature_sheet.h"

namespace bestiaron {

// Rows 2 to 25 of the sheet with its summary, trailing blanks trimmed, one
// line each, then every description line; every line ends with "\n".
std::string sheetText(const SheetData& sheet);

// The same, drawn on `screen`, which a caller writing many sheets keeps from
// one to the next: a Screen holds the 256 KB graphics plane, and making one
// costs more than drawing the sheet. Rows 2 to 25 are cleared first, so what
// the screen held before never shows.
std::string sheetText(const SheetData& sheet, Screen& screen);

// The line between two sheets: a form feed alone, the page break a printer
// honours.
inline constexpr const char* kSheetSeparator = "\f\n";

}  // namespace bestiaron
