// The text sheet: the screen sheet drawn on a model screen, then read off.
#include "ui/sheet_text.h"

#include "text/codec.h"
#include "ui/category_menu.h"
#include "ui/machine_banner.h"
#include "ui/start_screen.h"

namespace bestiaron {

namespace {

void appendUtf8Line(std::string& out, std::string_view sjisText) {
  const auto end = sjisText.find_last_not_of(' ');
  sjis::appendUtf8(out, sjisText.substr(0, end == std::string_view::npos ? 0 : end + 1),
                   sjis::Invalid::Screen);
  out += '\n';
}

// Rows 2 to 25 of the sheet drawn on `screen`, which a caller writing many
// sheets keeps from one to the next. Rows 2 to 25 are cleared first, so what
// the screen held before never shows.
void appendSheetRows(std::string& out, const SheetData& sheet, Screen& screen) {
  screen.setScrollWindow(2, kScreenRows);
  drawSheetWithSummary(screen, sheet);
  char row[kScreenColumns];
  for (int r = 2; r <= kScreenRows; ++r) {
    screen.rowBytes(r, row);
    appendUtf8Line(out, std::string_view(row, kScreenColumns));
  }
}

void appendDescription(std::string& out, const KindReport& kind) {
  for (const ReportText& line : kind.description) appendUtf8Line(out, line.sjis());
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
  std::string out;
  appendSheetRows(out, sheet, screen);
  appendDescription(out, sheet.kind);
  return out;
}

void SheetTextRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  description_.clear();
  appendDescription(description_, kind);
}

void SheetTextRenderer::individual(const KindReport& kind, const IndividualReport& individual,
                                   std::string& out) {
  if (!first_) out += kSheetSeparator;
  first_ = false;
  appendSheetRows(out, SheetData{kind, individual, tables_}, screen_);
  out += description_;
  if (individual.explanation != nullptr) {
    out += '\n';
    explanation_.append(out, kind, individual, *individual.explanation);
  }
}

}  // namespace bestiaron
