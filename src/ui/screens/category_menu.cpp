// The category menu.
#include "ui/screens/category_menu.h"

#include <algorithm>
#include <array>

#include "text/codec.h"
#include "ui/screens/list_chooser.h"

namespace bestiaron {

namespace {

// Palette entries of the background and of the lower panel (set at start-up).
constexpr int kBackgroundEntry = 8;
constexpr int kPanelEntry = 9;

void drawCategoryMenu(Screen& screen) {
  paintBackground(screen);
  screen.clearWindow();

  static const std::string square = sjis::lit("■");
  screen.setColour(3);
  screen.locate(6, 20);
  screen.print(Screen::repeat(square, 20));
  // Each side row is 2 + 36 + 2 = 40 columns, as wide as the 20 two-byte squares above and below;
  // the blanks also wipe the inside.
  for (int row = 7; row <= 13; ++row) {
    screen.locate(row, 20);
    screen.print(square, false);
    screen.blanks(36);
    screen.print(square);
  }
  screen.locate(14, 20);
  screen.print(Screen::repeat(square, 20));

  screen.setColour(7);
  for (int category = 1; category <= kCategories; ++category) {
    // Categories 1 to 3 land on rows 8, 10 and 12; these rows and column 27 must agree with the
    // chooser's parameters in chooseCategory.
    screen.locate(6 + 2 * category, 27);
    screen.print(categoryMenuText(category));
  }
  screen.locate(16, 17);
  screen.print(sjis::lit("クリーチャーデータを選んで[RET]を押してください."));
}

}  // namespace

void paintBackground(Screen& screen) {
  // The background has to come first: it covers the whole plane, so fillRect drops every earlier
  // rectangle, and filled second it would drop the panel too. Repainting therefore never makes the
  // list of rectangles grow.
  screen.fillRect(0, 0, kDotsWide - 1, kDotsHigh - 1, kBackgroundEntry);
  // The lower panel starts halfway down row 18 and lies behind rows 19 to 25.
  screen.fillRect(8, 280, 632, 391, kPanelEntry);
}

const std::string& categoryMenuText(int category) {
  static const std::array<std::string, kCategories> texts = {
      sjis::lit("ＺＸ基本ルールクリーチャー"),
      sjis::lit("ＺＸ上級ルールクリーチャー"),
      sjis::lit("ＺＸ　動物誌　クリーチャー"),
  };
  // Categories count from 1; 0 wraps to a huge index, so at() throws std::out_of_range for it as
  // for one too high.
  return texts.at(static_cast<std::size_t>(category - 1));
}

std::optional<int> chooseCategory(Screen& screen, KeySource& keys) {
  drawCategoryMenu(screen);
  for (;;) {
    const ListChoice choice = chooseFromList(screen, keys,
                                             ChooserParams{.firstColumn = 27,
                                                           .cursorRow = 8,
                                                           .lastColumn = 52,
                                                           .highlightColour = 14,
                                                           .firstRow = 8,
                                                           .lastRow = 12,
                                                           .rollKeysEnabled = 0});
    if (choice.key == ListKey::Cancel) return std::nullopt;
    // Any other key, or an entry outside the categories, goes round to the chooser again without
    // redrawing the menu.
    if (choice.key == ListKey::Entry && choice.entry >= 1 && choice.entry <= kCategories)
      return choice.entry;
  }
}

void showReadingNames(Screen& screen) {
  screen.setColour(10);
  screen.locate(16, 17);
  // Exactly as wide as the prompt it covers (48 bytes); it stays until the
  // creature list clears the window.
  screen.print(sjis::lit("クリーチャーヘッダをディスクより呼び出しています"));
  screen.setColour(7);
}

namespace {

std::string rightAligned(std::uint64_t n, std::size_t width) {
  // A number already wider than width comes back uncut; the test keeps the unsigned subtraction
  // from wrapping. For example, 7 in width 3 gets two blanks before it.
  std::string text = std::to_string(n);
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

void showReadingProgress(Screen& screen, std::uint64_t done, std::uint64_t size) {
  constexpr int kBarCells = 20;
  // Megabytes for a file of ten of them or more, else kilobytes.
  const bool megabytes = size >= 10u * 1024 * 1024;
  const std::uint64_t unit = megabytes ? 1024 * 1024 : 1024;
  const std::string total = std::to_string(size / unit);
  // An empty file counts as finished, which also avoids dividing by zero, and done beyond size is
  // held at 100.
  const std::uint64_t percent = size == 0 ? 100 : std::min(done, size) * 100 / size;
  screen.setColour(10);
  screen.locate(20, 17);
  // Padding done to the width of the total, and the percentage to three, keeps the line in place
  // as the numbers grow, so each call writes over the last.
  screen.print(sjis::lit("読み込み中 ") + rightAligned(done / unit, total.size()) + " / " + total +
                   (megabytes ? " MB " : " KB ") + rightAligned(percent, 3) + "%  ",
               false);
  screen.setColour(7);
  screen.print(sjis::lit("Ctrl-C で中止"), false);
  // Rounds down, so the bar is full only at 100: 99 percent gives 19 cells of 20.
  const int full = static_cast<int>(percent) * kBarCells / 100;
  screen.locate(21, 17);
  screen.setColour(10);
  screen.print(Screen::repeat(sjis::lit("■"), full), false);
  screen.setColour(7);
  // Filled and empty squares always add up to 20, so a new bar covers the old one without
  // clearing.
  screen.print(Screen::repeat(sjis::lit("□"), kBarCells - full), false);
}

}  // namespace bestiaron
