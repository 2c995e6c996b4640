// The UTF-8 decoder.
#include "text/utf8.h"

namespace bestiaron::utf8 {

// Decodes one UTF-8 sequence, checking its continuation bytes first and its range last; the caller
// must keep i below s.size(), because s[i] is read unchecked.
long decode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  const std::size_t length = sequenceLength(b0);
  if (length == 1 || i + length > s.size()) {
    ++i;
    return -1;
  }
  static constexpr unsigned char kLeadBits[5] = {0, 0, 0x1F, 0x0F, 0x07};
  // Smallest code point each length may carry: C0 80 decodes to 0, below 0x80, so it is refused.
  static constexpr long kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  long cp = b0 & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += length;
  if (cp < kLeast[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace bestiaron::utf8
