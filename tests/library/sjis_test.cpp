// The codec: CP932 both ways, and what becomes of bytes that do not decode.
#include "library/sjis.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace bestiaron
