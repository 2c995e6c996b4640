// Folding for searches.
#include "text/search_folding.h"

#include "text/utf8.h"

namespace bestiaron {

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string foldForSearch(std::string_view utf8) {
  std::string out;
  // Enough for the whole result, since folding only shortens or keeps a character's bytes.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // decode moves i on, so the start is kept to copy an unfolded character's bytes unchanged.
    const std::size_t from = i;
    const long cp = utf8::decode(utf8, i);
    // Full-width A, U+FF21, becomes 0x41 and then "a".
    if (cp >= 0xFF01 && cp <= 0xFF5E)
      out += foldAscii(static_cast<char>(cp - 0xFF01 + 0x21));
    else if (cp == 0x3000)
      out += ' ';
    else if (cp >= 0 && cp < 0x80)
      out += foldAscii(static_cast<char>(cp));
    else
      out.append(utf8.substr(from, i - from));
  }
  return out;
}

}  // namespace bestiaron
