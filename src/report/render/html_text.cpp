// Escaping for HTML, one pass over the UTF-8 bytes.
#include "report/render/html_text.h"

#include "text/codec.h"
#include "text/utf8.h"

namespace bestiaron::html {

namespace {

bool isNoncharacter(long cp) { return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }

}  // namespace

void appendText(std::string& out, std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A run that needs nothing done goes in one append. Besides printable
    // ASCII it takes the three-byte characters U+1000 to U+CFFF (lead byte
    // E1 to EC: kana and kanji), which are never overlong, surrogates or
    // noncharacters, so that a Japanese text is one run, not a decode per
    // character.
    std::size_t end = i;
    while (end < utf8.size()) {
      const auto b = static_cast<unsigned char>(utf8[end]);
      if (b >= 0xE1 && b <= 0xEC) {
        if (end + 2 >= utf8.size() || (static_cast<unsigned char>(utf8[end + 1]) & 0xC0) != 0x80 ||
            (static_cast<unsigned char>(utf8[end + 2]) & 0xC0) != 0x80)
          break;
        end += 3;
        continue;
      }
      if (b < 0x20 || b >= 0x7F || b == '&' || b == '<' || b == '>' || b == '"') break;
      ++end;
    }
    out.append(utf8.data() + i, end - i);
    i = end;
    if (i == utf8.size()) break;
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      ++i;
      switch (b) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        default:  // C0 and DEL
          out += '?';
          break;
      }
      continue;
    }
    const std::size_t start = i;
    const long cp = utf8::decode(utf8, i);
    if (cp < 0 || isNoncharacter(cp))
      utf8::append(out, U'\uFFFD');
    else if (cp < 0xA0)  // C1
      out += '?';
    else
      out.append(utf8.data() + start, i - start);
  }
}

void appendShiftJis(std::string& out, std::string_view sjisText, std::string& scratch) {
  // The screen's own conversion first: it leaves no control byte and only
  // characters CP932 has, so the escape only has & < > " to do.
  scratch.clear();
  sjis::appendUtf8(scratch, sjisText, sjis::Invalid::Screen);
  appendText(out, scratch);
}

}  // namespace bestiaron::html
