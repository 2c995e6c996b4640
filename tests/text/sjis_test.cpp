// Shift-JIS characters: what each byte sequence is and shows, and the one
// rule for cutting and padding a text to a width in bytes.
#include "text/sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/codec.h"

namespace bestiaron {
namespace {

using sjis::CharKind;

struct Piece {
  std::string bytes;
  CharKind kind;
  char32_t shown;
};

std::vector<Piece> pieces(std::string_view text) {
  std::vector<Piece> out;
  for (const sjis::Char c : sjis::Chars(text))
    out.push_back({std::string(c.bytes), c.kind, c.shown()});
  return out;
}

TEST(SjisChars, EveryKindOfByteSequence) {
  const struct {
    const char* name;
    std::string bytes;
    CharKind kind;
    char32_t shown;
  } cases[] = {
      {"ASCII", "A", CharKind::Ascii, U'A'},
      {"half-width katakana", "\xB1", CharKind::HalfWidthKana, U'ｱ'},
      {"pair", "\x88\x9F", CharKind::Pair, U'亜'},
      {"pair in the user-defined area", "\xF0\x40", CharKind::UnmappedPair, U'〓'},
      {"stray 80", "\x80", CharKind::Stray, U'?'},
      {"stray FD", "\xFD", CharKind::Stray, U'?'},
      {"lead byte at the end", "\x82", CharKind::Stray, U'?'},
      {"control", "\x1b", CharKind::Control, U'?'},
      {"DEL", "\x7f", CharKind::Control, U'?'},
  };
  for (const auto& c : cases) {
    const auto got = pieces(c.bytes);
    ASSERT_EQ(got.size(), 1u) << c.name;
    EXPECT_EQ(got[0].bytes, c.bytes) << c.name;
    EXPECT_EQ(got[0].kind, c.kind) << c.name;
    EXPECT_EQ(got[0].shown, c.shown) << c.name;
  }
}

// A lead byte pairs only with a byte that may follow it; otherwise both
// stand alone, and the second byte is read as a character of its own.
TEST(SjisChars, ALeadByteWithoutASecondByteStandsAlone) {
  const auto got = pieces("\x82 \x82\x0a\x82\xa0");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].kind, CharKind::Stray);
  EXPECT_EQ(got[1].bytes, " ");
  EXPECT_EQ(got[2].kind, CharKind::Stray);
  EXPECT_EQ(got[3].kind, CharKind::Control);
  EXPECT_EQ(got[4].bytes, "\x82\xa0");  // A0 may follow a lead byte
  EXPECT_EQ(got[4].kind, CharKind::Pair);
}

TEST(SjisCut, KeepsWholeCharactersWithinTheWidth) {
  const std::string text = sjis::lit("右脚") + "ab";
  EXPECT_EQ(sjis::cut(text, 0), "");
  EXPECT_EQ(sjis::cut(text, 1), "");
  EXPECT_EQ(sjis::cut(text, 3), sjis::lit("右"));
  EXPECT_EQ(sjis::cut(text, 5), sjis::lit("右脚") + "a");
  EXPECT_EQ(sjis::cut(text, 99), text);
  // A lead byte without its second byte is one byte wide.
  EXPECT_EQ(sjis::cut("a\x82 b", 2), "a\x82");
}

TEST(SjisPad, OneRuleForBlanksAndIdeographicSpaces) {
  const std::string space = sjis::lit("　");
  auto padded = [](std::string_view text, std::size_t width, std::string_view fill) {
    std::string out;
    sjis::appendPadded(out, text, width, fill);
    return out;
  };
  EXPECT_EQ(padded("ab", 4, " "), "ab  ");
  EXPECT_EQ(padded(sjis::lit("右脚"), 3, " "), sjis::lit("右") + " ");
  EXPECT_EQ(padded("abc", 6, space), "abc" + space + " ");
  EXPECT_EQ(padded("ab", 6, space), "ab" + space + space);
  // A lone lead byte would pair with the fill's first byte: a blank goes first.
  EXPECT_EQ(padded("a\x82", 6, space), "a\x82 " + space + " ");
  // The second byte of a pair is no lone lead byte, even when it could be one.
  EXPECT_EQ(padded("\x88\x9f", 4, space), "\x88\x9f" + space);
}

}  // namespace
}  // namespace bestiaron
