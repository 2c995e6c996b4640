// The layout of the help texts: display widths, and lines wrapped so that
// what does not fit goes on with its sentence.
#include "flow/commands/help_text.h"

#include <gtest/gtest.h>

namespace bestiaron {
namespace {

TEST(HelpText, DisplayWidthCountsWideAndAmbiguousCharactersTwice) {
  EXPECT_EQ(displayWidth("--seed N"), 8u);
  EXPECT_EQ(displayWidth("ＺＸ動物誌"), 10u);
  EXPECT_EQ(displayWidth("前爪×２"), 8u);  // × is wide on a terminal set up for CJK
  EXPECT_EQ(displayWidth("⟦1A⟧"), 4u);
  EXPECT_EQ(displayWidth("\xff\xfe"), 2u);  // broken UTF-8: a column a byte
}

TEST(HelpText, WrappedLinesGoOnWithTheirSentence) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* wrapped;
  };
  const Case cases[] = {
      // Lines that fit stay as they are.
      {"one two\nthree", 7, "one two\nthree\n"},
      // What does not fit starts the next line of the same sentence.
      {"one two three\nfour five", 9, "one two\nthree\nfour five\n"},
      {"one two three\nfour", 9, "one two\nthree\nfour\n"},
      {"aa bb cc\ndd ee", 6, "aa bb\ncc dd\nee\n"},
      // After a full stop, a colon, before an empty or indented line: lines
      // of its own, indented.
      {"aa bb cc.\ndd", 6, "aa bb\n  cc.\ndd\n"},
      {"aa bb cc\n\ndd", 6, "aa bb\n  cc\n\ndd\n"},
      {"aa bb cc\n  dd", 6, "aa bb\n  cc\n  dd\n"},
      {"  aa bb cc", 6, "  aa\n    bb\n    cc\n"},
      // A word wider than the line stands alone.
      {"a abcdefghij b", 6, "a\n  abcdefghij\n  b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(wrapText(c.text, c.width, 2), c.wrapped);
  }
}

TEST(HelpText, TwoColumnsWrapTheRightOneBesideTheLeft) {
  EXPECT_EQ(twoColumns("  --a N", "one two three", 10, 20), "  --a N   one two\n          three\n");
  // A left column that leaves no room puts the right one below it.
  EXPECT_EQ(twoColumns("  --long-name", "text", 10, 20), "  --long-name\n          text\n");
  EXPECT_EQ(twoColumns("  --a", "", 10, 20), "  --a\n");
}

}  // namespace
}  // namespace bestiaron
