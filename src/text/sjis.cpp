// Cutting and padding Shift-JIS texts to a width in bytes.
#include "text/sjis.h"

namespace bestiaron::sjis {

namespace {

// The end of the longest start of `text` of whole characters within
// `width` bytes, and whether its last character is a lead byte standing
// alone.
std::size_t cutEnd(std::string_view text, std::size_t width, bool& loneLead) {
  std::size_t end = 0;
  loneLead = false;
  while (end < text.size()) {
    const std::size_t length = charLength(text, end);
    if (end + length > width) break;
    loneLead = length == 1 && isLeadByte(static_cast<unsigned char>(text[end]));
    end += length;
  }
  return end;
}

}  // namespace

std::string_view cut(std::string_view text, std::size_t width) {
  bool loneLead;
  return text.substr(0, cutEnd(text, width, loneLead));
}

void appendPadded(std::string& out, std::string_view text, std::size_t width,
                  std::string_view fill) {
  // A text that fits keeps every character, and a fill of one byte pairs
  // with nothing: the usual field of a sheet.
  if (text.size() <= width && fill.size() == 1) {
    out.append(text);
    out.append(width - text.size(), fill[0]);
    return;
  }
  bool loneLead;  // the last byte kept is a lead byte standing alone
  std::size_t used = cutEnd(text, width, loneLead);
  out.append(text.substr(0, used));
  if (loneLead && fill.size() > 1 && used < width) {
    out += ' ';
    ++used;
  }
  if (fill.size() == 1) {
    out.append(width - used, fill[0]);
    return;
  }
  for (; used + fill.size() <= width; used += fill.size()) out.append(fill);
  out.append(width - used, ' ');
}

}  // namespace bestiaron::sjis
