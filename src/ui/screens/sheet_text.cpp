// The text sheet: the screen sheet drawn on a model screen, then read off.
#include "ui/screens/sheet_text.h"

#include <cstring>

#include "text/codec.h"
#include "ui/screens/category_menu.h"
#include "ui/screens/machine_banner.h"
#include "ui/screens/start_screen.h"

namespace bestiaron {

namespace {

// The length of `text` without its trailing blanks, found eight bytes at a
// time: most of a sheet's row is blanks.
std::size_t trimmedLength(std::string_view text) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  std::size_t n = text.size();
  for (std::uint64_t w; n >= 8; n -= 8) {
    std::memcpy(&w, text.data() + n - 8, sizeof w);
    if (w != kBlanks) break;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

void appendUtf8Line(std::string& out, std::string_view sjisText) {
  sjis::appendUtf8(out, sjisText.substr(0, trimmedLength(sjisText)), sjis::Invalid::Screen);
  out += '\n';
}

void appendRows(std::string& out, const Screen& screen) {
  for (int r = 2; r <= kScreenRows; ++r) appendUtf8Line(out, screen.rowText(r));
}

// The sheet's window, rows 2 to 25.
void setSheetWindow(Screen& screen) { screen.setScrollWindow(2, kScreenRows); }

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
  setSheetWindow(screen);
  drawSheetWithSummary(screen, sheet);
  std::string out;
  appendRows(out, screen);
  appendDescription(out, sheet.kind);
  return out;
}

SheetTextRenderer::SheetTextRenderer(const BuiltInTables& tables)
    : tables_(tables), explanation_(tables) {
  setSheetWindow(frame_);
  drawSheetFrame(frame_, tables_);
}

void SheetTextRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  description_.clear();
  appendDescription(description_, kind);
}

void SheetTextRenderer::individual(const KindReport& kind, const IndividualReport& individual,
                                   std::string& out) {
  if (!first_) out += kSheetSeparator;
  first_ = false;
  // The copy is what drawing the frame again would leave: the frame clears
  // the whole window first, and nothing else is ever drawn on screen_.
  screen_ = frame_;
  const SheetData sheet{kind, individual, tables_};
  writeSheetValues(screen_, sheet);
  writeSheetSummary(screen_, sheet);
  appendRows(out, screen_);
  out += description_;
  if (individual.explanation != nullptr) {
    out += '\n';
    explanation_.append(out, kind, individual, *individual.explanation);
  }
}

}  // namespace bestiaron
