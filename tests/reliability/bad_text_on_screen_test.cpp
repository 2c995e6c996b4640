// Names and description lines that are not valid Shift-JIS, as the real
// program draws them on a terminal (through libvterm): every stray byte
// takes its one column as "?", an unmapped pair its two as 〓, and what
// follows stands in its own column, in the creature list and on the sheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/creature_file_bytes.h"
#include "support/creature_fixture.h"
#include "support/pty_program.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using testing::PtyProgram;
using testing::sampleRecord;
using testing::setValues;
using testing::sjisLines;

struct BadText {
  const char* name;
  std::string bytes;
  std::vector<std::string> shown;  // one entry per character shown, "〓" taking two columns
};

// Each is followed by "!END": "!" (21h) can follow no lead byte.
const std::vector<BadText>& badTexts() {
  static const std::vector<BadText> t = {
      {"a lead byte before a byte that cannot follow it", "\x82", {"?"}},
      {"80h", "\x80", {"?"}},
      {"A0h", "\xA0", {"?"}},
      {"FDh to FFh", "\xFD\xFE\xFF", {"?", "?", "?"}},
      {"NUL and ESC", std::string("\0\x1b", 2), {"?", "?"}},
      {"an unmapped pair between characters",
       sjis::lit("鬼") + "\xF0\x40" + sjis::lit("鬼"),
       {"鬼", "〓", "鬼"}},
      {"half-width kana before a byte that may follow a lead byte", "\xB1\x40", {"ｱ", "@"}},
  };
  return t;
}

// The characters shown from (row, column) on, `count` of them, each with
// the columns it takes; the column after them in `next`.
std::vector<std::string> shownFrom(const PtyProgram& p, int row, int column, std::size_t count,
                                   int& next) {
  std::vector<std::string> out;
  while (out.size() < count && column <= 80) {
    const auto cell = p.cellAt(row, column);
    out.push_back(cell.text);
    column += std::max(1, cell.width);
  }
  next = column;
  return out;
}

std::string cellsFrom(const PtyProgram& p, int row, int column, int n) {
  std::string s;
  for (int c = column; c < column + n; ++c) s += p.cellAt(row, c).text;
  return s;
}

TEST(BadTextOnScreen, StrayBytesKeepEveryColumnInTheListAndOnTheSheet) {
  testing::TempDir dir;
  std::string bytes;
  for (const BadText& b : badTexts()) {
    auto record = sampleRecord("@@");
    setValues(record, "dat:", {"1", "@@"});
    std::string r = sjisLines(record);
    for (std::size_t at; (at = r.find("@@")) != std::string::npos;)
      r.replace(at, 2, b.bytes + "!END");
    bytes += r;
  }
  testing::writeBytes(creatureFilePath(dir.path(), 1), bytes);

  for (std::size_t i = 0; i < badTexts().size(); ++i) {
    const BadText& b = badTexts()[i];
    SCOPED_TRACE(b.name);
    PtyProgram p({"--data-dir", dir.path().string(), "--seed", "1", "--color", "256"});
    ASSERT_TRUE(p.waitForScreen("クリーチャーデータを選んで")) << p.screenText();
    p.send("\r");
    ASSERT_TRUE(p.waitForScreen("ID.  7 :")) << p.screenText();
    for (std::size_t k = 0; k < i; ++k) p.send("\x1b[B");

    // The list: the entry of creature n stands at row 3 + 2n, column 10.
    const int row = 5 + 2 * static_cast<int>(i);
    int next = 0;
    EXPECT_EQ(shownFrom(p, row, 10, b.shown.size(), next), b.shown);
    EXPECT_EQ(next, 10 + static_cast<int>(b.bytes.size()));
    EXPECT_EQ(cellsFrom(p, row, next, 4), "!END");
    EXPECT_EQ(cellsFrom(p, row, 1, 9),
              "ID. " + std::string(i < 9 ? " " : "") + std::to_string(i + 1) + " : ");

    // The sheet: the name at row 19, column 9, the description line under it.
    p.send("\r");
    ASSERT_TRUE(p.waitForScreen("[ret]")) << p.screenText();
    for (int r : {19, 20}) {
      SCOPED_TRACE(r);
      EXPECT_EQ(shownFrom(p, r, 9, b.shown.size(), next), b.shown);
      EXPECT_EQ(next, 9 + static_cast<int>(b.bytes.size()));
      EXPECT_EQ(cellsFrom(p, r, next, 4), "!END");
    }
    p.send("\x03");
    ASSERT_TRUE(p.waitExit());
  }
}

// A lead byte as the last byte of a name line and of a description line
// shows "?". In the list the name is padded with ideographic spaces, whose
// first byte may follow a lead byte: the two must not make a character there.
TEST(BadTextOnScreen, ALeadByteAtTheEndOfALine) {
  testing::TempDir dir;
  const std::string name = sjis::lit("名前") + "\x82";
  auto record = sampleRecord("@@");
  setValues(record, "dat:", {"2", "@@", "次の行"});
  std::string r = sjisLines(record);
  for (std::size_t at; (at = r.find("@@")) != std::string::npos;) r.replace(at, 2, name);
  testing::writeBytes(creatureFilePath(dir.path(), 1), r + sjisLines(sampleRecord("二番")));

  PtyProgram p({"--data-dir", dir.path().string(), "--seed", "1", "--color", "256"});
  ASSERT_TRUE(p.waitForScreen("クリーチャーデータを選んで")) << p.screenText();
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen("ID.  2 :")) << p.screenText();
  int next = 0;
  EXPECT_EQ(shownFrom(p, 5, 10, 5, next),
            (std::vector<std::string>{"名", "前", "?", " ", "\u3000"}));
  for (int row : {5, 7}) {
    SCOPED_TRACE(row);
    shownFrom(p, row, 10, 100, next);
    EXPECT_EQ(next, 81);  // the entry and the blank of column 80
    EXPECT_EQ(p.cellAt(row, 80).text, " ");
  }
  EXPECT_EQ(cellsFrom(p, 7, 10, 4), "二番");
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen("[ret]")) << p.screenText();
  for (int row : {19, 20}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(shownFrom(p, row, 9, 3, next), (std::vector<std::string>{"名", "前", "?"}));
    EXPECT_EQ(next, 14);
    EXPECT_EQ(cellsFrom(p, row, 14, 2), "  ");
  }
  EXPECT_EQ(cellsFrom(p, 21, 9, 6), "次の行");
  p.send("\x03");
  ASSERT_TRUE(p.waitExit());
}

}  // namespace
}  // namespace bestiaron
