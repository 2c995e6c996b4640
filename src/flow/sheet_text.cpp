// The text sheet: the screen sheet drawn on a model screen, then read off.
#include "flow/sheet_text.h"

#include <algorithm>

#include "flow/main_loop.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "ui/category_menu.h"
#include "ui/machine_banner.h"

namespace bestiaron {

namespace {

void appendUtf8Line(std::string& out, std::string_view sjisText) {
  const auto end = sjisText.find_last_not_of(' ');
  out += sjis::toUtf8(sjisText.substr(0, end == std::string_view::npos ? 0 : end + 1),
                      sjis::Invalid::Screen);
  out += '\n';
}

}  // namespace

void drawSheetWithSummary(Screen& screen, const SheetData& sheet) {
  drawSheetFrame(screen, sheet.tables);
  writeSheetValues(screen, sheet);
  writeSheetSummary(screen, sheet);
}

Screen sheetScreen(const SheetData& sheet, const std::array<std::uint8_t, 3>& romBytes) {
  Screen screen;
  drawStartScreen(screen);
  showMachineBanner(screen, romBytes);
  // The category menu paints the background; every later screen, the
  // sheet's included, only clears text over it.
  paintBackground(screen);
  drawSheetWithSummary(screen, sheet);
  return screen;
}

std::string sheetText(const SheetData& sheet) {
  Screen screen;
  return sheetText(sheet, screen);
}

std::string sheetText(const SheetData& sheet, Screen& screen) {
  screen.setScrollWindow(2, kScreenRows);
  drawSheetWithSummary(screen, sheet);

  std::string out;
  out.reserve(4096);
  std::string row(kScreenColumns, ' ');
  for (int r = 2; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c)
      row[static_cast<std::size_t>(c - 1)] = static_cast<char>(screen.cell(r, c).byte);
    appendUtf8Line(out, row);
  }
  const int notes = std::min(loopCount(sheet.creatureTemplate.noteCount), kMaxNotes);
  for (int i = 0; i < notes; ++i) appendUtf8Line(out, sheet.creatureTemplate.noteLine[i]);
  return out;
}

}  // namespace bestiaron
