// The display width of kana and kanji, counted without decoding, at the
// edges of the wide blocks and in broken UTF-8.
#include "text/display_width.h"

#include <gtest/gtest.h>

#include <string>

#include "text/utf8.h"

namespace bestiaron {
namespace {

std::string encoded(long cp) {
  char bytes[4];
  return std::string(bytes, utf8::put(bytes, static_cast<char32_t>(cp)));
}

TEST(DisplayWidth, KanaAndKanjiAtTheEdgesOfTheWideBlocks) {
  struct Case {
    long cp;
    std::size_t width;
  };
  const Case cases[] = {
      {0x2E7F, 1}, {0x2FFF, 2}, {0x3000, 2}, {0x303E, 2}, {0x303F, 1}, {0x3040, 1}, {0x3041, 2},
      {0x3042, 2}, {0x33FF, 2}, {0x3400, 2}, {0x4DBF, 2}, {0x4DC0, 1}, {0x4DFF, 1}, {0x4E00, 2},
      {0x6F22, 2}, {0x9FFF, 2}, {0xA000, 2}, {0xFF21, 2}, {0xFF61, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(displayWidth(encoded(c.cp)), c.width) << std::hex << c.cp;
    EXPECT_EQ(displayWidth("a" + encoded(c.cp) + "b"), c.width + 2) << std::hex << c.cp;
  }
}

TEST(DisplayWidth, BrokenSequencesCountAColumnAByte) {
  EXPECT_EQ(displayWidth("\xe5\x80"), 2u);      // cut at the end
  EXPECT_EQ(displayWidth("\xe5\x41\x80"), 3u);  // a lead byte without its continuation
  EXPECT_EQ(displayWidth("\xe5\x80\x41"), 3u);
  EXPECT_EQ(displayWidth("\xe3\x81\x82\xe3"), 3u);  // あ and a cut lead byte
}

}  // namespace
}  // namespace bestiaron
