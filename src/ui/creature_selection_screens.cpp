// The category menu and the creature list.
#include "ui/creature_selection_screens.h"

#include <array>

#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "text/codec.h"
#include "text/sjis.h"
#include "ui/list_chooser.h"
#include "ui/picture.h"

namespace bestiaron {

namespace {

constexpr int kCategories = 3;
constexpr int kPageSize = 7;
constexpr int kEntryBytes = 70;

// Palette entries of the background and of the lower panel (set at start-up).
constexpr int kBackgroundEntry = 8;
constexpr int kPanelEntry = 9;

}  // namespace

void paintBackground(Screen& screen) {
  screen.fillRect(0, 0, kDotsWide - 1, kDotsHigh - 1, kBackgroundEntry);
  // The lower panel starts halfway down row 18 and lies behind rows 19 to 25.
  screen.fillRect(8, 280, 632, 391, kPanelEntry);
}

namespace {

void drawCategoryMenu(Screen& screen) {
  paintBackground(screen);
  screen.clearWindow();

  static const std::string square = sjis::lit("■");
  screen.setColour(3);
  screen.locate(6, 20);
  screen.print(Screen::repeat(square, 20));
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
    screen.locate(6 + 2 * category, 27);
    screen.print(categoryMenuText(category));
  }
  screen.locate(16, 17);
  screen.print(sjis::lit("クリーチャーデータを選んで[RET]を押してください."));
}

// Shows the page that starts after `pageOffset` creatures; returns how many
// entries it shows. An empty name ends the page early.
int showCreaturePage(SelectionContext& ctx, int pageOffset) {
  Screen& screen = ctx.screen;
  screen.clearWindow();
  int shown = 0;
  for (int s = 1; s <= kPageSize; ++s) {
    const int n = pageOffset + s;
    if (n > ctx.creatureIndex.count() || ctx.creatureIndex.creatureName(n).empty()) break;
    screen.locate(3 + 2 * s, 1);
    screen.print(formatPicture("ID. ## :", {static_cast<double>(n)}), false);
    screen.locate(3 + 2 * s, 10);
    screen.print(creatureListEntry(ctx.creatureIndex.creatureName(n)));
    shown = s;
  }
  return shown;
}

}  // namespace

const std::string& categoryMenuText(int category) {
  static const std::array<std::string, kCategories> texts = {
      sjis::lit("ＺＸ基本ルールクリーチャー"),
      sjis::lit("ＺＸ上級ルールクリーチャー"),
      sjis::lit("ＺＸ　動物誌　クリーチャー"),
  };
  return texts.at(static_cast<std::size_t>(category - 1));
}

std::string creatureListEntry(const std::string& name) {
  static const std::string ideographicSpace = sjis::lit("　");
  std::string out;
  sjis::appendPadded(out, name, kEntryBytes, ideographicSpace);
  return out;
}

void chooseCategory(SelectionContext& ctx, const std::function<void()>& exitProgram) {
  Screen& screen = ctx.screen;
  ctx.flowState = 1;
  drawCategoryMenu(screen);

  int category = 0;
  while (category < 1 || category > kCategories) {
    ChooserParams p{.firstColumn = 27,
                    .cursorRow = 8,
                    .lastColumn = 52,
                    .highlightColour = 14,
                    .firstRow = 8,
                    .lastRow = 12,
                    .rollKeysEnabled = 0};
    chooseFromList(screen, ctx.keys, p);
    if (p.choice == choiceCancel) {
      exitProgram();
      return;
    }
    category = p.choice;
  }
  if (category == ctx.loadedCategory) return;

  screen.setColour(10);
  screen.locate(16, 17);
  // Exactly as wide as the prompt it covers (48 bytes); it stays until the
  // creature list clears the window.
  screen.print(sjis::lit("クリーチャーヘッダをディスクより呼び出しています"));
  screen.setColour(7);
  ctx.creatureIndex =
      scanCreatureHeaders(CreatureFileBytes(creatureFilePath(ctx.dataDir, category)));
  ctx.loadedCategory = category;
}

void chooseCreature(SelectionContext& ctx) {
  Screen& screen = ctx.screen;
  screen.setScrollWindow(2, kScreenRows);
  ctx.flowState = 2;
  int pageOffset = 0;

  screen.setColour(3);
  for (int k = 0; k <= 3; ++k) {
    screen.locate(19 + k, 5);
    screen.print(ctx.tables.chooserHelp[k]);
  }
  screen.setColour(7);
  // Clearing the list from now on leaves the help lines standing.
  screen.setScrollWindow(2, 18);

  for (;;) {
    const int shown = showCreaturePage(ctx, pageOffset);
    ChooserParams p{.firstColumn = 10,
                    .cursorRow = 5,
                    .lastColumn = 70,
                    .highlightColour = 14,
                    .firstRow = 5,
                    .lastRow = 3 + 2 * shown,
                    .rollKeysEnabled = 1};
    chooseFromList(screen, ctx.keys, p);
    // Only an entry that the page shows can be loaded: RETURN on an empty
    // page (a file without creatures) would otherwise ask for one that does
    // not exist.
    if (p.choice >= 1 && p.choice <= shown) {
      ctx.chosenCreature = pageOffset + p.choice;
      ctx.flowState = 0;
      loadCreatureTemplate(CreatureFileBytes(ctx.creatureIndex.creatureFileName), ctx.creatureIndex,
                           ctx.chosenCreature, ctx.tables, ctx.creatureTemplate);
      screen.setScrollWindow(2, kScreenRows);
      return;
    }
    if (p.choice == choiceNextBlock) {
      if (pageOffset + kPageSize < ctx.creatureIndex.count()) pageOffset += kPageSize;
    } else if (p.choice == choicePreviousBlock) {
      if (pageOffset > 0) pageOffset -= kPageSize;
    } else if (p.choice == choiceCancel) {
      return;
    }
  }
}

}  // namespace bestiaron
