// The raw-byte facts of `check`, gathered block by block.
#include "library/check_byte_facts.h"

#include <algorithm>

#include "text/utf8.h"

namespace bestiaron {

namespace {

// Enough of a line to tell a near "nam:" and to quote it.
constexpr std::size_t kLineHeadBytes = 48;

bool isNearNameLine(std::string_view line) {
  if (line == "nam:" || line.find('\n') != std::string_view::npos) return false;
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  if (line.size() < 4) return false;
  for (std::size_t k = 0; k < 3; ++k)
    if ((line[k] | 0x20) != "nam"[k]) return false;
  // ":" or the full-width "：" (81h 46h in Shift-JIS).
  return line[3] == ':' || line.substr(3, 2) == "\x81\x46";
}

}  // namespace

void ByteFacts::seen(std::string_view block) {
  if (ended_) return;
  const std::size_t end = std::min(block.find('\x1A'), block.size());
  ended_ = end < block.size();
  block = block.substr(0, end);
  for (const char c : block) {
    const auto b = static_cast<unsigned char>(c);
    if (head_.size() < 3) head_ += c;
    if (b == '\n' && !afterCr_ && bareLfCount++ == 0) firstBareLfLine = line_;
    if (b >= 0x80 && firstNonAsciiLine == 0) firstNonAsciiLine = line_;
    if (b == '\r') {
      endOfLine();
    } else if (!(b == '\n' && afterCr_) && lineHead_.size() < kLineHeadBytes) {
      lineHead_ += c;
    }
    afterCr_ = b == '\r';
    if (afterCr_) ++line_;
  }
  byteOrderMark = head_ == "\xEF\xBB\xBF";
  followUtf8(block);
}

void ByteFacts::finish() {
  if (!lineHead_.empty()) endOfLine();
}

void ByteFacts::endOfLine() {
  if (nearNameLines.size() < kMaxNearNameLines && isNearNameLine(lineHead_))
    nearNameLines.push_back({line_, lineHead_});
  lineHead_.clear();
}

// Decodes the block as UTF-8 until the first fault; a sequence cut by the
// end of the block is carried over to the next one.
void ByteFacts::followUtf8(std::string_view block) {
  std::size_t i = 0;
  while (validUtf8_ && !carry_.empty() && i < block.size()) {
    carry_ += block[i++];
    if (carry_.size() == utf8::sequenceLength(static_cast<unsigned char>(carry_[0]))) {
      decodeOne(carry_, 0);
      carry_.clear();
    }
  }
  while (validUtf8_ && i < block.size()) {
    const auto b = static_cast<unsigned char>(block[i]);
    if (b < 0x80) {
      ++i;
    } else if (i + utf8::sequenceLength(b) > block.size()) {
      carry_.assign(block.substr(i));
      return;
    } else {
      i = decodeOne(block, i);
    }
  }
}

std::size_t ByteFacts::decodeOne(std::string_view bytes, std::size_t i) {
  if (utf8::decode(bytes, i) < 0)
    validUtf8_ = false;
  else
    multiByteUtf8 = true;
  return i;
}

}  // namespace bestiaron
