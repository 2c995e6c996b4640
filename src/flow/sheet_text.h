// The creature sheet as UTF-8 text: what the screen shows with the summary
// up, then the whole description; and the whole screen of that moment, for
// its picture. Both are drawn by the sheet's own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ui/creature_sheet.h"
#include "ui/screen.h"

namespace bestiaron {

// Frame, values and summary: the sheet as it stands before the result
// menu's key prompt (rows 2-25; row 1 and the graphics are not touched).
void drawSheetWithSummary(Screen& screen, const SheetData& sheet);

// The whole screen of that moment as an interactive session has it: the
// title row with the machine banner, the background with its lower panel,
// and the sheet with its summary.
Screen sheetScreen(const SheetData& sheet, const std::array<std::uint8_t, 3>& romBytes);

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
