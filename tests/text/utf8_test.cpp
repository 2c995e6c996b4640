// The UTF-8 decoder: what each sequence gives and how far it moves on.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace bestiaron {
namespace {

TEST(Utf8Decode, SequencesAndHowFarEachMovesOn) {
  const struct {
    std::string bytes;
    long codePoint;
    std::size_t moved;
  } cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE3\x81\x82", 0x3042, 3},
      {"\xF0\x9F\x90\xBA", 0x1F43A, 4},
      {"\xE3\x81", -1, 1},          // cut short
      {"\xE3\x41\x42", -1, 1},      // a byte that does not continue it
      {"\x81", -1, 1},              // a continuation byte alone
      {"\xFF", -1, 1},              // starts nothing
      {"\xC0\x80", -1, 2},          // overlong
      {"\xED\xA0\x80", -1, 3},      // a surrogate
      {"\xF4\x90\x80\x80", -1, 4},  // beyond 10FFFF
  };
  for (const auto& c : cases) {
    std::size_t i = 0;
    EXPECT_EQ(utf8::decode(c.bytes, i), c.codePoint) << c.bytes;
    EXPECT_EQ(i, c.moved) << c.bytes;
  }
}

TEST(Utf8Append, EveryLength) {
  std::string out;
  for (char32_t cp : {U'A', U'\u00E9', U'\u3042', U'\U0001F43A'}) utf8::append(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x90\xBA");
}

}  // namespace
}  // namespace bestiaron
