// Cutting and padding Shift-JIS texts to a width in bytes.
#include "text/sjis.h"

namespace bestiaron::sjis {

std::string_view cut(std::string_view text, std::size_t width) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + charAt(text, end).bytes.size();
    if (next > width) break;
    end = next;
  }
  return text.substr(0, end);
}

void appendPadded(std::string& out, std::string_view text, std::size_t width,
                  std::string_view fill) {
  std::size_t used = 0;
  bool loneLead = false;  // the last byte kept is a lead byte standing alone
  for (const Char c : Chars(text)) {
    if (used + c.bytes.size() > width) break;
    out.append(c.bytes);
    used += c.bytes.size();
    loneLead = c.kind == CharKind::Stray && isLeadByte(static_cast<unsigned char>(c.bytes[0]));
  }
  if (loneLead && fill.size() > 1 && used < width) {
    out += ' ';
    ++used;
  }
  for (; used + fill.size() <= width; used += fill.size()) out.append(fill);
  out.append(width - used, ' ');
}

}  // namespace bestiaron::sjis
