// The fields of a creature sheet that change from one individual of a kind
// to the next, and where they lie: what the text sheet needs to write each
// individual into a copy of its kind's sheet instead of drawing it anew.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "library/creature_template.h"
#include "ui/screen/screen.h"
#include "ui/screens/creature_sheet.h"

namespace bestiaron {

// A field of the sheet: its first cell and its width in cells.
struct SheetFieldPlace {
  int row;
  int column;
  int width;
};

// The changing fields of a kind's sheet, in the order the sheet writes them.
struct SheetFieldLayout {
  std::vector<SheetFieldPlace> numbers;
  std::vector<SheetFieldPlace> texts;
};

// The most number fields a sheet has: characteristics, the four derived
// values, two to a location, one to a skill, four to a weapon, seven
// category modifiers.
inline constexpr std::size_t kMaxSheetNumbers =
    kCharacteristics + 4 + 2 * kMaxLocations + kMaxSkills + 4 * kMaxWeapons + 7;

// The values of an individual's changing fields, in the layout's order.
struct SheetFieldValues {
  std::array<double, kMaxSheetNumbers> numbers;
  std::size_t numberCount = 0;
  std::array<std::string_view, 1> texts;  // Shift-JIS
  std::size_t textCount = 0;
};

// Writes on `screen` everything writeSheetValues and writeSheetSummary write
// for `sheet`'s kind but the chaos lines, with each changing field filled by
// a placeholder of its width ("100" for three digits, "~~~~" for a text),
// and returns where the changing fields are. The individual's values are not
// read.
SheetFieldLayout drawSheetKindFields(Screen& screen, const SheetData& sheet);

// The values of `sheet`'s individual in the order of its kind's layout.
void sheetFieldValues(const SheetData& sheet, SheetFieldValues& out);

}  // namespace bestiaron
