// The screen model: positioned writes, the scroll window, clears, reading
// cells back, two-byte characters at edges and under overwrites, graphics.
#include "ui/screen/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support/screen_dump.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

TEST(Screen, WritesAtTheCursorWithAndWithoutNewLine) {
  Screen s;
  s.locate(3, 5);
  s.setColour(6);
  s.print("ab", false);
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorColumn(), 7);
  s.print(sjis::lit("解説"), true);
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(dumpRow(s, 3, 5, 10), "ab解説");
  EXPECT_EQ(rowColours(s, 3, 4, 11), "76666667");
}

TEST(Screen, NewLineOnTheBottomRowScrollsOnlyTheWindow) {
  Screen s;
  s.setScrollWindow(1, 25);
  s.locate(1, 1);
  s.print("title");
  s.setScrollWindow(2, 25);
  for (int r = 2; r <= 25; ++r) {
    s.locate(r, 1);
    s.print("row " + std::to_string(r), false);
  }
  s.locate(25, 10);
  s.print("end", true);  // the new line passes row 25
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(dumpRow(s, 1, 1, 5), "title");
  EXPECT_EQ(dumpRow(s, 2, 1, 5), "row 3");
  EXPECT_EQ(dumpRow(s, 24, 1, 12), "row 25   end");
  EXPECT_EQ(dumpRow(s, 25), std::string(80, ' '));

  // The list window 2-18 scrolls alone; rows 19-25 stay.
  s.setScrollWindow(2, 18);
  s.locate(18, 1);
  s.print("x", true);
  EXPECT_EQ(s.cursorRow(), 18);
  EXPECT_EQ(dumpRow(s, 17, 1, 6), "xow 19");
  EXPECT_EQ(dumpRow(s, 18), std::string(80, ' '));
  EXPECT_EQ(dumpRow(s, 2, 1, 5), "row 4");
  EXPECT_EQ(dumpRow(s, 19, 1, 6), "row 20");
  // A new line on a row above the bottom only moves down.
  s.locate(10, 3);
  s.print("y", true);
  EXPECT_EQ(s.cursorRow(), 11);
  EXPECT_EQ(dumpRow(s, 2, 1, 5), "row 4");
}

TEST(Screen, ClearWindowKeepsTitleRowOtherRowsAndGraphics) {
  Screen s;
  s.setScrollWindow(1, 25);
  s.locate(1, 1);
  s.print("title");
  s.locate(20, 5);
  s.print("help");
  s.locate(10, 5);
  s.print("list");
  s.fillRect(0, 0, 639, 399, 8);
  s.setScrollWindow(2, 18);
  s.clearWindow();
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(dumpRow(s, 1, 1, 5), "title");
  EXPECT_EQ(dumpRow(s, 20, 5, 8), "help");
  EXPECT_EQ(dumpRow(s, 10), std::string(80, ' '));
  EXPECT_EQ(s.dot(0, 0), 8);
  EXPECT_EQ(s.dot(639, 399), 8);
}

TEST(Screen, ClearAllClearsTextAndGraphics) {
  Screen s;
  s.setScrollWindow(1, 25);
  s.locate(1, 1);
  s.print("title");
  s.fillRect(0, 0, 639, 399, 8);
  s.setScrollWindow(2, 25);
  s.locate(12, 40);
  s.clearAll();
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorColumn(), 1);
  Screen blank;
  EXPECT_EQ(dumpText(s), dumpText(blank));
  EXPECT_EQ(s.dot(0, 0), 0);
  EXPECT_EQ(s.dot(639, 399), 0);
}

TEST(Screen, BlanksAndRepeat) {
  Screen s;
  s.locate(5, 1);
  s.print("abcdefgh", false);
  s.locate(5, 3);
  s.setColour(14);
  s.blanks(3);
  EXPECT_EQ(s.cursorColumn(), 6);
  EXPECT_EQ(dumpRow(s, 5, 1, 8), "ab   fgh");
  EXPECT_EQ(rowColours(s, 5, 1, 8), "77eee777");
  s.blanks(0);
  EXPECT_EQ(s.cursorColumn(), 6);

  const std::string frame = Screen::repeat(sjis::lit("■"), 20);
  EXPECT_EQ(frame.size(), 40u);
  EXPECT_EQ(Screen::repeat("x", 0), "");
  s.locate(6, 20);
  s.print(frame, true);
  EXPECT_EQ(dumpRow(s, 6, 20, 59), sjis::toUtf8(frame));
  EXPECT_EQ(dumpRow(s, 6, 60, 60), " ");
}

TEST(Screen, ReadsATwoByteCharacterWholeAtItsFirstColumn) {
  Screen s;
  s.locate(8, 27);
  s.print(sjis::lit("Ｚ") + "a", true);
  EXPECT_EQ(s.readCell(8, 27), sjis::lit("Ｚ"));
  EXPECT_EQ(s.readCell(8, 28), sjis::lit("Ｚ").substr(1));  // the second half alone
  EXPECT_TRUE(s.cell(8, 28).trail);
  EXPECT_EQ(s.readCell(8, 29), "a");
  EXPECT_EQ(s.readCell(8, 30), " ");
  EXPECT_THROW(s.readCell(0, 1), std::out_of_range);
  EXPECT_THROW(s.cell(1, 81), std::out_of_range);
}

TEST(Screen, TextIsCutAtColumn80WithoutWrapOrScroll) {
  Screen s;
  s.locate(25, 78);
  s.print("abcde", false);  // the bottom row of the window: no scroll either
  EXPECT_EQ(dumpRow(s, 25, 78, 80), "abc");
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 81);
  s.print("z", false);  // past the edge: nothing more is written
  EXPECT_EQ(dumpRow(s, 25, 78, 80), "abc");
  EXPECT_EQ(dumpRow(s, 24), std::string(80, ' '));

  // A two-byte character that would straddle column 80 is left out whole.
  s.locate(3, 78);
  s.print(sjis::lit("ａｂ"), false);
  EXPECT_EQ(dumpRow(s, 3, 78, 80), "ａ ");
  EXPECT_FALSE(s.cell(3, 80).trail);
  s.locate(3, 79);
  s.print(sjis::lit("ｃ"), true);
  EXPECT_EQ(dumpRow(s, 3, 79, 80), "ｃ");
  EXPECT_EQ(s.cursorRow(), 4);
}

// Overwriting one half of a two-byte character blanks the other half.
TEST(Screen, OverwritingHalfATwoByteCharacterBlanksTheOtherHalf) {
  struct Case {
    const char* what;
    int column;
    const char* text;   // UTF-8, written over "ＡＢＣ" at columns 5-10
    const char* shown;  // columns 4-11 afterwards
  };
  const Case cases[] = {
      {"one byte on a first half", 5, "x", " x ＢＣ "},
      {"one byte on a second half", 6, "x", "  xＢＣ "},
      {"two bytes shifted by one", 6, "Ｚ", "  Ｚ Ｃ "},
      {"two bytes in line", 7, "Ｚ", " ＡＺＣ "},
      {"one-byte run over two halves", 6, "xy", "  xy Ｃ "},
      {"half-width katakana", 8, "ｱ", " Ａ ｱＣ "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen s;
    s.locate(2, 5);
    s.print(sjis::lit("ＡＢＣ"), false);
    s.locate(2, c.column);
    s.print(sjis::lit(c.text), false);
    EXPECT_EQ(dumpRow(s, 2, 4, 11), std::string(c.shown));
    // No trail mark is left without its first half.
    for (int col = 1; col <= kScreenColumns; ++col) {
      if (!s.cell(2, col).trail) continue;
      EXPECT_TRUE(sjis::isLeadByte(s.cell(2, col - 1).byte)) << "column " << col;
      EXPECT_FALSE(s.cell(2, col - 1).trail) << "column " << col;
    }
  }
}

TEST(Screen, DumpShowsStrayBytesAsQuestionMarks) {
  Screen s;
  s.locate(1, 1);
  s.print("\x82", false);  // a first half with nothing after it
  s.print("A", false);     // a byte that could be a second half, written apart
  s.print("\t", false);
  EXPECT_EQ(dumpRow(s, 1, 1, 4), "?A? ");
  EXPECT_EQ(dumpText(s).substr(0, 4), "?A? ");
}

TEST(Screen, FillRectPaletteAndBeep) {
  Screen s;
  s.fillRect(0, 0, 639, 399, 8);
  s.fillRect(632, 391, 8, 280, 9);  // corners in either order, inclusive
  EXPECT_EQ(s.dot(7, 280), 8);
  EXPECT_EQ(s.dot(8, 280), 9);
  EXPECT_EQ(s.dot(632, 391), 9);
  EXPECT_EQ(s.dot(633, 391), 8);
  EXPECT_EQ(s.dot(632, 392), 8);
  EXPECT_EQ(s.dot(8, 279), 8);
  s.fillRect(700, 10, 800, 20, 3);  // wholly off the plane: nothing
  s.fillRect(-5, -5, 0, 0, 4);      // clipped to the corner dot
  EXPECT_EQ(s.dot(0, 0), 4);
  EXPECT_EQ(s.dot(1, 0), 8);
  EXPECT_EQ(s.dot(639, 15), 8);

  s.setPalette(8, 0x050);
  s.setPalette(9, 0x333);
  EXPECT_EQ(s.palette(8), 80);
  EXPECT_EQ(s.palette(9), 819);

  EXPECT_EQ(s.beeps(), 0u);
  s.beep();
  s.beep();
  EXPECT_EQ(s.beeps(), 2u);

  // The category menu paints the plane each time it is shown: what a fill
  // covers wholly is gone, so the plane holds what the last one drew.
  for (int i = 0; i < 100; ++i) {
    s.fillRect(0, 0, 639, 399, 8);
    s.fillRect(8, 280, 632, 391, 9);
  }
  EXPECT_EQ(s.filledRects().size(), 2u);
  EXPECT_EQ(s.dot(8, 280), 9);
  s.clearAll();
  EXPECT_TRUE(s.filledRects().empty());
  EXPECT_EQ(s.dot(8, 280), 0);
}

// The screen writes a text's run of cells at once; this model writes it a
// byte at a time, mending the other half of every character it writes over
// at each byte. Random texts (pairs, lone first halves, bytes that could be
// second halves, control bytes) at random places, the last columns among
// them, leave the same cells in both.
TEST(Screen, WritesRunsAsOneByteAtATimeWould) {
  struct Model {
    std::array<Cell, kScreenRows * kScreenColumns> cells{};
    Cell& at(int row, int column) { return cells[(row - 1) * kScreenColumns + (column - 1)]; }
    void put(int row, int column, unsigned char b, bool trail, int colour) {
      Cell& c = at(row, column);
      if (c.trail && column > 1 && !trail) at(row, column - 1).byte = ' ';
      if (!c.trail && column < kScreenColumns && at(row, column + 1).trail)
        at(row, column + 1) = {' ', at(row, column + 1).colour, false};
      c = {b, static_cast<unsigned char>(colour), trail};
    }
    // Returns the column after the text, as print leaves the cursor.
    int print(int row, int column, std::string_view text, int colour) {
      for (const sjis::Char c : sjis::Chars(text)) {
        if (column + static_cast<int>(c.columns()) - 1 > kScreenColumns) break;
        put(row, column++, static_cast<unsigned char>(c.bytes[0]), false, colour);
        if (c.bytes.size() == 2)
          put(row, column++, static_cast<unsigned char>(c.bytes[1]), true, colour);
      }
      return std::min(column, kScreenColumns + 1);
    }
  };
  const unsigned char pieces[] = {'a',  ' ',  0x82, 0xA0, 0x41, 0x9F,
                                  0xFC, 0x81, 0x40, 0x1B, 0xB1, 0xE0};
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  Screen screen;
  Model model;
  for (int step = 0; step < 20000; ++step) {
    const int row = 1 + static_cast<int>(next(3));
    int column = next(4) == 0 ? 74 + static_cast<int>(next(7)) : 1 + static_cast<int>(next(80));
    screen.locate(row, column);
    // Sometimes a second text goes on where the first ended, column 81 too.
    for (std::uint32_t texts = 1 + (next(4) == 0); texts > 0; --texts) {
      std::string text;
      for (std::uint32_t k = next(9); k > 0; --k)
        text += static_cast<char>(pieces[next(sizeof pieces)]);
      const int colour = static_cast<int>(next(16));
      screen.setColour(colour);
      screen.print(text, false);
      column = model.print(row, column, text, colour);
      ASSERT_EQ(screen.cursorColumn(), column) << "step " << step;
    }
    for (int c = 1; c <= kScreenColumns; ++c)
      ASSERT_EQ(screen.cell(row, c), model.at(row, c)) << "step " << step << ", column " << c;
  }
}

}  // namespace
}  // namespace bestiaron
