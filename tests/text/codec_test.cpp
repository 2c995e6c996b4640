// The codec: CP932 both ways, and what becomes of bytes that do not decode.
#include "text/codec.h"

#include <gtest/gtest.h>

#include <iterator>

#include "text/sjis.h"

namespace bestiaron {
namespace {

TEST(Sjis, RoundTripsJapaneseAndHalfWidth) {
  const std::string text = "ＳＴＲ 右  脚 腕　１ 言ｲｸﾙﾒ ■↑〓 etc.";
  auto sj = sjis::fromUtf8(text);
  ASSERT_TRUE(sj);
  EXPECT_EQ(sjis::toUtf8(*sj), text);
  EXPECT_EQ(sjis::lit("ＳＴＲ").size(), 6u);
  EXPECT_EQ(sjis::lit("ｲ"), "\xB2");
}

TEST(Sjis, FullWidthHyphenMinusIs817C) {
  EXPECT_EQ(sjis::lit("－"), "\x81\x7C");
  EXPECT_EQ(sjis::toUtf8("\x81\x7C"), "－");
  EXPECT_EQ(sjis::lit("　"), "\x81\x40");
}

TEST(Sjis, InvalidBytes) {
  // Stray bytes, a lead byte at the end, a lead byte with a bad second byte.
  EXPECT_EQ(sjis::toUtf8("a\x80"
                         "b",
                         sjis::Invalid::Screen),
            "a?b");
  EXPECT_EQ(sjis::toUtf8("\xA0\xFD\xFE\xFF", sjis::Invalid::Screen), "????");
  EXPECT_EQ(sjis::toUtf8("x\x82", sjis::Invalid::Screen), "x?");
  EXPECT_EQ(sjis::toUtf8("\x82\x20", sjis::Invalid::Screen), "? ");
  EXPECT_EQ(sjis::toUtf8("\x82", sjis::Invalid::Replacement), "\xEF\xBF\xBD");
  // A well-formed pair in the user-defined area has no character.
  EXPECT_EQ(sjis::toUtf8("\xF0\x40", sjis::Invalid::Screen), "〓");
  EXPECT_FALSE(sjis::fromUtf8("\xE2\x82"));          // cut UTF-8
  EXPECT_FALSE(sjis::fromUtf8("\xF0\x9F\x98\x80"));  // no CP932 code
}

// Control bytes reach JSON and files as they are, standard output and
// error and the screen as "?".
TEST(Sjis, ControlBytesByForm) {
  const std::string text = "a\x1b[31m\x07\x82";
  EXPECT_EQ(sjis::toUtf8(text, sjis::Invalid::Replacement), "a\x1b[31m\x07\xEF\xBF\xBD");
  EXPECT_EQ(sjis::toUtf8(text, sjis::Invalid::Printable), "a?[31m?\xEF\xBF\xBD");
  EXPECT_EQ(sjis::toUtf8(text, sjis::Invalid::Screen), "a?[31m??");
}

// Long texts are converted a run of ASCII at a time: the same as character
// by character, wherever the other characters stand.
TEST(Sjis, LongTextsConvertAsTheirCharacters) {
  const std::string pieces[] = {"a", " ", "~", "\x7f", "\x1f", "\x80", "\x88\x9f", "\xb1", "\x82"};
  std::uint32_t state = 12345;
  for (int text = 0; text < 500; ++text) {
    std::string bytes;
    for (int n = 0; n < 40; ++n) {
      state = state * 1103515245u + 12345u;
      // Mostly ASCII letters, as a sheet's rows are.
      bytes += (state >> 16) % 4 != 0 ? std::string(1, 'A' + (state >> 20) % 26)
                                      : pieces[(state >> 16) % std::size(pieces)];
    }
    for (auto invalid :
         {sjis::Invalid::Replacement, sjis::Invalid::Printable, sjis::Invalid::Screen}) {
      std::string expected;
      for (const sjis::Char c : sjis::Chars(bytes)) expected += sjis::toUtf8(c.bytes, invalid);
      ASSERT_EQ(sjis::toUtf8(bytes, invalid), expected) << text;
    }
  }
}

TEST(ScreenText, ShiftJisWhereItCanAQuestionMarkPerCharacterElsewhere) {
  const std::pair<std::string, std::string> cases[] = {
      {"bestiaron-x.txt", "bestiaron-x.txt"},
      {"灰色狼ｶﾅ.png", "灰色狼ｶﾅ.png"},
      {"a\xF0\x9F\x90\xBA"
       "b",
       "a?b"},               // a wolf emoji: one character, one "?"
      {"a\nb\x7F", "a?b?"},  // control characters
      {"\xE7\x81"
       "x",
       "??x"},            // a broken sequence, byte by byte
      {"\xC2\x85", "?"},  // a C1 control
  };
  for (const auto& [utf8, shown] : cases)
    EXPECT_EQ(sjis::toUtf8(sjis::screenText(utf8), sjis::Invalid::Screen), shown) << utf8;
}

}  // namespace
}  // namespace bestiaron
