// How many columns a text takes on a terminal.
#include "text/display_width.h"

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
  for (const Range& r : kWide)
    if (cp >= r.from && cp <= r.to) return true;
  return false;
}

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const long cp = utf8::decode(utf8, i);
    columns += cp >= 0 && twoColumnsWide(cp) ? 2 : 1;
  }
  return columns;
}

}  // namespace bestiaron
