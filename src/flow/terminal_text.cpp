// Shift-JIS texts of a creature file as UTF-8 for standard output and error.
#include "flow/terminal_text.h"

#include "library/sjis.h"

namespace bestiaron {

std::string printableUtf8(std::string_view sjis) {
  std::string out = sjis::toUtf8(sjis, sjis::Invalid::Replacement);
  // Every byte of a multi-byte UTF-8 sequence is 80h or above, so control
  // bytes can be replaced one by one.
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  return out;
}

}  // namespace bestiaron
