// Cutting and padding Shift-JIS texts to a width in bytes.
#include "text/sjis.h"

namespace bestiaron::sjis {

namespace {

// The end of the longest start of a text of whole characters within a
// width in bytes, and whether its last character is a lead byte standing
// alone.
struct CutEnd {
  std::size_t end = 0;
  bool loneLead = false;
};

CutEnd cutEnd(std::string_view text, std::size_t width) {
  CutEnd cut;
  while (cut.end < text.size()) {
    const std::size_t length = charLength(text, cut.end);
    if (cut.end + length > width) break;
    cut.loneLead = length == 1 && isLeadByte(static_cast<unsigned char>(text[cut.end]));
    cut.end += length;
  }
  return cut;
}

}  // namespace

std::string_view cut(std::string_view text, std::size_t width) {
  return text.substr(0, cutEnd(text, width).end);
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
  const CutEnd kept = cutEnd(text, width);
  std::size_t used = kept.end;
  out.append(text.substr(0, used));
  // The last byte kept is a lead byte standing alone.
  if (kept.loneLead && fill.size() > 1 && used < width) {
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
