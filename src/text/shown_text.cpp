// User-given bytes, shown safely in messages.
#include "text/shown_text.h"

#include <cstdio>

#include "text/utf8.h"

namespace bestiaron {

namespace {

// A character that shows nothing of its own but changes how the text
// around it is shown, or is not shown at all: Unicode's format characters
// (Cf) and the line and paragraph separators.
bool isFormatCharacter(long cp) {
  return cp == 0xAD || cp == 0x61C || cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF9 && cp <= 0xFFFB) || (cp >= 0x110BD && cp <= 0x110CD && cp != 0x110BE) ||
         (cp >= 0x1BCA0 && cp <= 0x1BCA3) || (cp >= 0x1D173 && cp <= 0x1D17A) || cp == 0xE0001 ||
         (cp >= 0xE0020 && cp <= 0xE007F);
}

void appendByte(std::string& out, unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", b);
  out += text;
}

void appendCodePoint(std::string& out, long cp) {
  char text[24];
  const auto value = static_cast<unsigned>(cp);
  if (cp <= 0xFFFF)
    std::snprintf(text, sizeof text, "\\u%04X", value);
  else
    std::snprintf(text, sizeof text, "\\U%08X", value);
  out += text;
}

std::string shown(std::string_view bytes, bool keepLineFeeds) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    const long cp = utf8::decode(bytes, i);
    if (cp < 0) {
      for (std::size_t k = start; k < i; ++k) appendByte(out, static_cast<unsigned char>(bytes[k]));
    } else if ((cp < 0x20 && !(keepLineFeeds && cp == '\n')) || cp == 0x7F) {
      appendByte(out, static_cast<unsigned char>(cp));
    } else if ((cp >= 0x80 && cp < 0xA0) || isFormatCharacter(cp)) {
      appendCodePoint(out, cp);
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace

std::string shownText(std::string_view bytes) { return shown(bytes, false); }

std::string shownLines(std::string_view bytes) { return shown(bytes, true); }

}  // namespace bestiaron
