// The raw-byte facts of `check`, gathered block by block.
#include "library/check_byte_facts.h"

#include <algorithm>
#include <cstdint>

#include "text/sjis.h"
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

// Whether a line starting with `c` may be a near "nam:" line, which starts
// with "n" or "N" after its blanks and tabs: the others keep no head.
bool mayStartNearName(char c) { return (c | 0x20) == 'n' || c == ' ' || c == '\t'; }

}  // namespace

void ByteFacts::seen(std::string_view block) {
  if (ended_) return;
  const std::size_t end = std::min(block.find('\x1A'), block.size());
  ended_ = end < block.size();
  block = block.substr(0, end);
  if (head_.size() < 3) head_.append(block.substr(0, 3 - head_.size()));
  byteOrderMark = head_ == "\xEF\xBB\xBF";
  // Line by line: the bytes between line ends only extend the line's head
  // and may hold the first byte above 7Fh, so they are taken as a run.
  std::size_t i = 0;
  // The next CR and LF, each looked for again only once passed.
  std::size_t nextCr = block.find('\r'), nextLf = block.find('\n');
  while (i < block.size()) {
    if (nextCr < i) nextCr = block.find('\r', i);
    if (nextLf < i) nextLf = block.find('\n', i);
    const std::size_t stop = std::min(nextCr, nextLf);
    const std::string_view run = block.substr(i, std::min(stop, block.size()) - i);
    if (!run.empty()) {
      if (firstNonAsciiLine == 0 && !sjis::isAscii(run)) firstNonAsciiLine = line_;
      if (lineStart_) {
        lineStart_ = false;
        headKept_ = mayStartNearName(run[0]);
      }
      if (headKept_ && lineHead_.size() < kLineHeadBytes)
        lineHead_.append(run.substr(0, kLineHeadBytes - lineHead_.size()));
      afterCr_ = false;
      i += run.size();
    }
    if (i < block.size()) lineEndByte(block[i++]);
  }
  followUtf8(block);
}

void ByteFacts::lineEndByte(char c) {
  if (c == '\n' && !afterCr_ && bareLfCount++ == 0) firstBareLfLine = line_;
  if (c == '\r') {
    endOfLine();
  } else if (!(c == '\n' && afterCr_)) {
    // A LF alone is part of the line: in its head, it keeps it from being a
    // near "nam:" line.
    if (lineStart_ || lineHead_.size() < kLineHeadBytes) headKept_ = false;
    lineStart_ = false;
  }
  afterCr_ = c == '\r';
  if (afterCr_) ++line_;
}

void ByteFacts::finish() {
  if (!lineStart_) endOfLine();
}

void ByteFacts::endOfLine() {
  if (headKept_ && nearNameLines.size() < kMaxNearNameLines && isNearNameLine(lineHead_))
    nearNameLines.push_back({line_, lineHead_});
  lineHead_.clear();
  lineStart_ = true;
  headKept_ = false;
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
      while (i + 8 <= block.size() && sjis::isAscii(block.substr(i, 8))) i += 8;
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
