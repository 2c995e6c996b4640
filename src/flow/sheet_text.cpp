// The text sheet: the screen sheet drawn on a model screen, then read off.
#include "flow/sheet_text.h"

#include <algorithm>

#include "library/numbers.h"
#include "library/sjis.h"

namespace bestiaron {

namespace {

std::string utf8Line(const std::string& sjisText) {
  std::string text = sjisText;
  const auto end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return sjis::toUtf8(text, sjis::Invalid::Screen) + "\n";
}

}  // namespace

std::string sheetText(const SheetData& sheet) {
  Screen screen;
  screen.setScrollWindow(2, kScreenRows);
  drawSheetFrame(screen, sheet.tables);
  writeSheetValues(screen, sheet);
  writeSheetSummary(screen, sheet);

  std::string out;
  for (int r = 2; r <= kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= kScreenColumns; ++c) row += static_cast<char>(screen.cell(r, c).byte);
    out += utf8Line(row);
  }
  const int notes = std::min(loopCount(sheet.creatureTemplate.noteCount), kMaxNotes);
  for (int i = 0; i < notes; ++i) out += utf8Line(sheet.creatureTemplate.noteLine[i]);
  return out;
}

}  // namespace bestiaron
