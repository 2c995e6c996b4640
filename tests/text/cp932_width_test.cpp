// The width class generated at build time from glibc's wcwidth.
#include <gtest/gtest.h>

#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

bool ambiguous(const char* utf8) {
  const std::string s = sjis::lit(utf8);
  return sjis::isAmbiguousWidth(static_cast<unsigned char>(s[0]), static_cast<unsigned char>(s[1]));
}

TEST(SjisWidth, AmbiguousCharactersAreMarked) {
  for (const char* c : {"■", "↑", "↓", "○", "※", "◎", "△", "★", "α", "Я", "§", "×", "①"})
    EXPECT_TRUE(ambiguous(c)) << c;
  for (const char* c : {"日", "ア", "あ", "Ｓ", "　", "〓", "－"}) EXPECT_FALSE(ambiguous(c)) << c;
  // A pair without a character, and bytes that are no pair at all.
  EXPECT_FALSE(sjis::isAmbiguousWidth(0xF0, 0x40));
  EXPECT_FALSE(sjis::isAmbiguousWidth(0x41, 0x41));
  EXPECT_FALSE(sjis::isAmbiguousWidth(0x81, 0x7F));
}

TEST(SjisWidth, CountOfAmbiguousCodes) {
  int count = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      if (sjis::isLeadByte(static_cast<unsigned char>(lead)) &&
          sjis::isAmbiguousWidth(static_cast<unsigned char>(lead),
                                 static_cast<unsigned char>(trail)))
        ++count;
  // glibc 2.36's CP932 and wcwidth: 306 codes. A different glibc may move
  // this a little; far from it means the table was not built as intended.
  EXPECT_GT(count, 250);
  EXPECT_LT(count, 400);
}

}  // namespace
}  // namespace bestiaron
