// How many columns a text takes on a terminal.
#include "text/display_width.h"

#include <algorithm>
#include <iterator>

#include "text/utf8.h"

namespace bestiaron {

namespace {

// Wide, full-width, and the ambiguous characters of the blocks a help text
// or a roster might use.
bool twoColumnsWide(long cp) {
  struct Range {
    long from, to;
  };
  static constexpr Range kWide[] = {
      {0x00D7, 0x00D7},   {0x00F7, 0x00F7}, {0x0391, 0x03C9},   {0x0401, 0x0451},
      {0x1100, 0x115F},   {0x2010, 0x203B}, {0x2103, 0x2103},   {0x2116, 0x2116},
      {0x2160, 0x2179},   {0x2190, 0x21FF}, {0x2200, 0x22FF},   {0x2460, 0x24FF},
      {0x2500, 0x257F},   {0x25A0, 0x25FF}, {0x2600, 0x267F},   {0x2E80, 0x303E},
      {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
      {0xAC00, 0xD7A3},   {0xE000, 0xF8FF}, {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
      {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
      {0x20000, 0x3FFFD},
  };
  // The ranges are in order and apart: the first that ends at or after cp
  // is the only one that can hold it.
  const Range* r = std::lower_bound(std::begin(kWide), std::end(kWide), cp,
                                    [](const Range& range, long c) { return range.to < c; });
  return r != std::end(kWide) && cp >= r->from;
}

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {  // ASCII, most of a roster's text
      ++columns;
      ++i;
      continue;
    }
    // Kana and kanji, most of the rest: U+3000 to U+9FFF, three bytes that
    // start with E3 to E9, all wide but for three gaps. Such a lead byte
    // cannot start an overlong form or a surrogate.
    if (b0 >= 0xE3 && b0 <= 0xE9 && i + 2 < utf8.size()) {
      const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
      const auto b2 = static_cast<unsigned char>(utf8[i + 2]);
      if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
        const long cp = ((b0 & 0x0FL) << 12) | ((b1 & 0x3FL) << 6) | (b2 & 0x3F);
        const bool gap = cp == 0x303F || cp == 0x3040 || (cp >= 0x4DC0 && cp <= 0x4DFF);
        columns += gap ? 1 : 2;
        i += 3;
        continue;
      }
    }
    const long cp = utf8::decode(utf8, i);
    columns += cp >= 0 && twoColumnsWide(cp) ? 2 : 1;
  }
  return columns;
}

}  // namespace bestiaron
