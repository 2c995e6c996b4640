// The "[ret]" key prompt: what stands while it waits, which keys it
// ignores, and what it clears afterwards.
#include "ui/screens/key_prompt.h"

#include <gtest/gtest.h>

#include "support/screen_dump.h"
#include "support/scripted_keys.h"
#include "text/codec.h"
#include "ui/screen/keys.h"

namespace bestiaron {
namespace {

// A sheet-like screen: text on rows 2-19, a page of description in the
// message area, and something in column 80 of every row.
Screen sheetWithDescription() {
  Screen s;
  s.setScrollWindow(2, 25);
  for (int row = 2; row <= 25; ++row) {
    s.locate(row, 1);
    s.print("row " + std::to_string(row) + " " + sjis::lit("説明の行"), false);
    s.locate(row, 80);
    s.print("|", false);
  }
  return s;
}

TEST(KeyPrompt, IgnoresEveryKeyButReturnAndShowsTheSameScreen) {
  Screen s = sheetWithDescription();
  ScriptedKeys keys({"a", keys::kEscape, keys::kUp, keys::kRollUp, " ", keys::kReturn});
  waitForReturnKey(s, keys);
  ASSERT_EQ(keys.seen().size(), 6u);
  const Screen& first = keys.seen().front();
  EXPECT_EQ(dumpRow(first, 19, 73, 77), "[ret]");
  EXPECT_EQ(rowColours(first, 19, 72, 78), "7222227");
  EXPECT_EQ(first.cursorRow(), 19);
  EXPECT_EQ(first.cursorColumn(), 78);
  for (const Screen& seen : keys.seen()) {
    EXPECT_EQ(dumpText(seen), dumpText(first));
    EXPECT_EQ(dumpColours(seen), dumpColours(first));
    EXPECT_EQ(seen.cursorColumn(), 78);
  }
}

TEST(KeyPrompt, ClearsTheMessageAreaAndThePromptOnly) {
  Screen s = sheetWithDescription();
  const Screen before = s;
  ScriptedKeys keys({keys::kReturn});
  waitForReturnKey(s, keys);
  EXPECT_EQ(s.colour(), 7);
  EXPECT_EQ(s.beeps(), 0u);
  for (int row = 2; row <= 18; ++row) EXPECT_EQ(dumpRow(s, row), dumpRow(before, row));
  EXPECT_EQ(dumpRow(s, 19, 1, 72), dumpRow(before, 19, 1, 72));
  EXPECT_EQ(dumpRow(s, 19, 73, 80), "       |");
  EXPECT_EQ(rowColours(s, 19, 73, 77), "77777");
  for (int row = 20; row <= 24; ++row) {
    EXPECT_EQ(dumpRow(s, row, 1, 79), std::string(79, ' ')) << "row " << row;
    EXPECT_EQ(dumpRow(s, row, 80, 80), "|") << "row " << row;
  }
  EXPECT_EQ(dumpRow(s, 25), dumpRow(before, 25));  // the window did not scroll
}

TEST(KeyPrompt, InputEndingWhileWaitingIsReported) {
  Screen s;
  ScriptedKeys keys({"x"});
  EXPECT_THROW(waitForReturnKey(s, keys), TerminalClosed);
  EXPECT_EQ(keys.seen().size(), 2u);
}

}  // namespace
}  // namespace bestiaron
