// The list chooser over the three screens that use it: moves, limits,
// results, the ROLL keys, ESC, what the bar leaves on the screen, and rows
// that mix one-byte and two-byte characters.
#include "ui/screens/list_chooser.h"

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/screen_dump.h"
#include "support/scripted_keys.h"
#include "text/codec.h"
#include "ui/screen/keys.h"

namespace bestiaron {
namespace {

using test_support::expectGolden;

const std::string kUp = keys::kUp;
const std::string kDown = keys::kDown;
const std::string kRet = keys::kReturn;
const std::string kEsc = keys::kEscape;
const std::string kRollUp = keys::kRollUp;
const std::string kRollDown = keys::kRollDown;

// Writes one menu line and puts the colour back to 7, so whatever the caller prints next starts
// from the normal colour. The text goes through sjis::lit first, so a two-byte character takes two
// columns.
void printAt(Screen& s, int row, int column, int colour, const std::string& utf8) {
  s.setColour(colour);
  s.locate(row, column);
  // The second argument ends the line, which scrolls when the row is the window's bottom one. The
  // menus here stop at row 24 of a window that ends at 25, so nothing moves.
  s.print(sjis::lit(utf8), true);
  s.setColour(7);
}

// The category menu as it stands when its chooser starts: the frame of "■"
// in colour 3 and the three 26-byte entries at column 27.
Screen categoryMenu() {
  Screen s;
  s.setScrollWindow(2, 25);
  const std::string bar = Screen::repeat(sjis::lit("■"), 20);
  s.setColour(3);
  s.locate(6, 20);
  s.print(bar);
  // Each side row is 2 + 36 + 2 = 40 columns, the width of the 20 two-byte squares above and
  // below. The blanks are printed in colour 3 too, which lets a test see whether the bar spills
  // past an entry.
  for (int row = 7; row <= 13; ++row) {
    s.locate(row, 20);
    s.print(sjis::lit("■") + std::string(36, ' ') + sjis::lit("■"));
  }
  s.locate(14, 20);
  s.print(bar);
  printAt(s, 8, 27, 7, "ＺＸ基本ルールクリーチャー");
  printAt(s, 10, 27, 7, "ＺＸ上級ルールクリーチャー");
  printAt(s, 12, 27, 7, "ＺＸ　動物誌　クリーチャー");
  printAt(s, 16, 17, 7, "クリーチャーデータを選んで[RET]を押してください.");
  return s;
}

// The bar covers columns 27 to 52, which is 26 columns or 13 two-byte characters. It starts on row
// 8, moves between rows 8 and 12 and is drawn in colour 14, the 'e' of the colour dumps. The last
// value is rollKeysEnabled.
ChooserParams categoryParams() { return {27, 8, 52, 14, 8, 12, 0}; }

Screen resultMenu() {
  Screen s;
  s.setScrollWindow(2, 25);
  printAt(s, 20, 33, 7, "ダイス振り直し");
  printAt(s, 22, 33, 7, "印　刷／保　存");
  printAt(s, 24, 33, 7, "他クリーチャー");
  return s;
}

// Seven two-byte characters fill columns 33 to 46, and the entries stand on rows 20, 22 and 24.
ChooserParams resultParams() { return {33, 20, 46, 14, 20, 24, 0}; }

// Keeps the final screen and the key script alive beside the result, so a test can look at both
// the end state and the screens recorded at each wait.
struct Chosen {
  Screen screen;
  ScriptedKeys keys;
  ListChoice result;
};

// Takes the screen by value, so a caller can run several scripts from the same starting screen.
// The script must be used up exactly: a chooser that returns early fails the exhausted() check,
// and one that waits once too often gets TerminalClosed.
Chosen choose(Screen screen, ChooserParams params, std::vector<std::string> script) {
  Chosen run{std::move(screen), ScriptedKeys(std::move(script)), {}};
  run.result = chooseFromList(run.screen, run.keys, params);
  EXPECT_TRUE(run.keys.exhausted());
  return run;
}

TEST(ListChooser, ResultsOfTheKeysOverThreeEntries) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int rollKeysEnabled;
    ListKey key;
    int entry;
    int cursorRow;
    unsigned beeps;
  };
  using enum ListKey;
  // Entries are two rows apart, so the entry number is (row - 8) / 2 + 1: row 12 gives 3.
  // NextPage, PreviousPage and Cancel report entry 0 but still give the row the bar stood on.
  const Case cases[] = {
      {"RETURN at once", {kRet}, 0, Entry, 1, 8, 0},
      {"down twice", {kDown, kDown, kRet}, 0, Entry, 3, 12, 0},
      {"down past the last entry", {kDown, kDown, kDown, kRet}, 0, Entry, 3, 12, 0},
      {"up on the first entry", {kUp, kRet}, 0, Entry, 1, 8, 0},
      {"down and up", {kDown, kDown, kUp, kRet}, 0, Entry, 2, 10, 0},
      {"ROLL keys disabled", {kRollUp, kRollDown, kDown, kRollUp, kRet}, 0, Entry, 2, 10, 0},
      {"ROLL keys with any value but 1", {kRollUp, kRollDown, kRet}, 2, Entry, 1, 8, 0},
      {"ROLL UP enabled", {kDown, kRollUp}, 1, NextPage, 0, 10, 1},
      {"ROLL DOWN enabled", {kRollDown}, 1, PreviousPage, 0, 8, 1},
      {"ESC", {kDown, kEsc}, 1, Cancel, 0, 10, 0},
      {"other keys ignored",
       {"a", "1", std::string("\0K", 2), std::string("\0G", 2), " ", kDown, kRet},
       0,
       Entry,
       2,
       10,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChooserParams p = categoryParams();
    p.rollKeysEnabled = c.rollKeysEnabled;
    Chosen run = choose(categoryMenu(), p, c.keys);
    EXPECT_EQ(run.result.key, c.key);
    EXPECT_EQ(run.result.entry, c.entry);
    EXPECT_EQ(run.result.barRow, c.cursorRow);
    EXPECT_EQ(run.screen.beeps(), c.beeps);
    EXPECT_EQ(run.screen.colour(), 7);
    // The bar is left on the entry it ended on.
    EXPECT_EQ(rowColours(run.screen, c.cursorRow, 27, 52), std::string(26, 'e'));
  }
}

TEST(ListChooser, TheBarStandsOnTheEntryAtEveryWait) {
  Chosen run = choose(categoryMenu(), categoryParams(), {kDown, kRollUp, kDown, kDown, kRet});
  // A screen is recorded before its key is handed over, so the first wait shows row 8. Down gives
  // 10, the disabled ROLL UP leaves 10, the next down gives 12, and the last one stays at 12.
  const int barRow[] = {8, 10, 10, 12, 12};
  ASSERT_EQ(run.keys.seen().size(), 5u);
  const Screen menu = categoryMenu();
  for (std::size_t i = 0; i < 5; ++i) {
    const Screen& seen = run.keys.seen()[i];
    for (int row : {8, 10, 12}) {
      EXPECT_EQ(dumpRow(seen, row), dumpRow(menu, row)) << "wait " << i << ", row " << row;
      const char colour = row == barRow[i] ? 'e' : '7';
      EXPECT_EQ(rowColours(seen, row, 27, 52), std::string(26, colour))
          << "wait " << i << ", row " << row;
      // The frame's blanks on either side keep their colour.
      EXPECT_EQ(rowColours(seen, row, 26, 26), "3");
      EXPECT_EQ(rowColours(seen, row, 53, 53), "3");
    }
  }
  expectGolden("list_chooser/category_menu_bar_on_third_entry", dumpScreen(run.screen));
}

TEST(ListChooser, MovingDownAndBackLeavesTheTextAndOneBar) {
  Chosen run = choose(resultMenu(), resultParams(), {kDown, kUp, kRet});
  EXPECT_EQ(run.result.entry, 1);
  const Screen menu = resultMenu();
  for (int row : {20, 22, 24}) EXPECT_EQ(dumpRow(run.screen, row), dumpRow(menu, row));
  // The dump takes one column more on each side of the bar: 1 + 14 + 1 = 16.
  EXPECT_EQ(rowColours(run.screen, 20, 32, 47), "7" + std::string(14, 'e') + "7");
  EXPECT_EQ(rowColours(run.screen, 22, 32, 47), std::string(16, '7'));
  EXPECT_EQ(rowColours(run.screen, 24, 32, 47), std::string(16, '7'));
  EXPECT_EQ(dumpRow(run.screen, 25), std::string(80, ' '));  // no scroll from row 24
}

// The creature list's empty block passes lastRow 3 with firstRow 5.
TEST(ListChooser, ABlockWithNoEntries) {
  Screen s;
  s.setScrollWindow(2, 18);
  // RETURN without a move still reports entry 1, though the block is empty.
  EXPECT_EQ(choose(s, {10, 5, 70, 14, 5, 3, 1}, {kRet}).result.entry, 1);
  // Down ends on lastRow, here above the first row: (3 - 5) / 2 + 1 = 0, so the caller gets entry
  // 0. Up from there returns to row 5 and entry 1.
  Chosen down = choose(s, {10, 5, 70, 14, 5, 3, 1}, {kDown, kRet});
  EXPECT_EQ(down.result.barRow, 3);
  EXPECT_EQ(down.result.entry, 0);
  Chosen back = choose(s, {10, 5, 70, 14, 5, 3, 1}, {kDown, kUp, kRet});
  EXPECT_EQ(back.result.barRow, 5);
  EXPECT_EQ(back.result.entry, 1);
}

// Creature names stand at column 10, padded with ideographic spaces to 70
// bytes (an odd-length name ends on one ordinary blank in column 79).
TEST(ListChooser, CreatureRowsOfTwoByteAndMixedText) {
  struct Case {
    const char* what;
    const char* name;  // UTF-8
    // The bar's nominal end is column 70, but a two-byte character is highlighted whole. An
    // even-length start puts a pair on columns 70-71, so the bar reaches 71; the 11-byte name
    // shifts the pairs by one, the last covered is 69-70, and the bar ends at 70.
    int barEnd;        // last highlighted column
  };
  const Case cases[] = {
      {"two-byte name", "大角鹿", 71},
      {"half-width katakana and ASCII", "ｺﾞﾌﾞﾘﾝ王 Lv", 70},
      {"even mixed name", "ｺﾞﾌﾞ王", 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    s.setScrollWindow(2, 18);
    std::string name = sjis::lit(c.name);
    while (name.size() + 2 <= 70) name += sjis::lit("　");
    // An 11-byte name grows by twos to 69, where another pair would not fit, so one plain blank
    // brings it to 70.
    if (name.size() < 70) name += ' ';
    s.locate(5, 1);
    s.print(sjis::lit("ID.  1 :"), false);
    s.locate(5, 10);
    s.print(name, true);
    const std::string before = dumpRow(s, 5);

    Chosen run = choose(s, {10, 5, 70, 14, 5, 5, 1}, {kRet});
    EXPECT_EQ(run.result.entry, 1);
    EXPECT_EQ(dumpRow(run.screen, 5), before);
    EXPECT_EQ(rowColours(run.screen, 5, 1, 9), std::string(9, '7'));
    EXPECT_EQ(rowColours(run.screen, 5, 10, c.barEnd), std::string(c.barEnd - 9, 'e'));
    EXPECT_EQ(rowColours(run.screen, 5, c.barEnd + 1, 80), std::string(80 - c.barEnd, '7'));
  }
}

// An empty row after a clear holds one-byte blanks; read character by
// character they give a bar over the whole span, columns 10 to 70.
TEST(ListChooser, BarOverABlankRow) {
  Screen s;
  Chosen run = choose(s, {10, 5, 70, 14, 5, 5, 1}, {kRet});
  EXPECT_EQ(dumpRow(run.screen, 5), std::string(80, ' '));
  // Columns 10 to 70 are 61 cells, and with no pair across the end the bar stops exactly there.
  EXPECT_EQ(rowColours(run.screen, 5, 9, 71), "7" + std::string(61, 'e') + "7");
}

TEST(ListChooser, InputEndingWhileChoosingIsReported) {
  Screen s = categoryMenu();
  // The single key is consumed by a move, so the chooser waits again and finds the script empty.
  ScriptedKeys keys({kDown});
  ChooserParams p = categoryParams();
  EXPECT_THROW(chooseFromList(s, keys, p), TerminalClosed);
}

}  // namespace
}  // namespace bestiaron
