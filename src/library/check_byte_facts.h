// What `check` learns from the raw bytes of a creature file, on the scan's
// own pass: LF line ends, UTF-8 in place of Shift-JIS, and lines that look
// like a "nam:" key line but are not one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/creature_reader.h"

namespace bestiaron {

// A line that begins like the key line "nam:" ("nam: 名前", " nam:",
// "NAM:", "nam：") without being one: the record it was meant to start is
// never read.
struct NearNameLine {
  std::uint32_t line = 0;
  std::string head;  // its first bytes
};

class ByteFacts final : public ByteWatcher {
 public:
  std::uint32_t firstBareLfLine = 0;  // line of the first LF not after a CR
  std::uint64_t bareLfCount = 0;
  bool byteOrderMark = false;
  bool multiByteUtf8 = false;  // at least one sequence of two or more bytes
  std::uint32_t firstNonAsciiLine = 0;
  std::vector<NearNameLine> nearNameLines;  // the first kMaxNearNameLines

  static constexpr std::size_t kMaxNearNameLines = 100;

  void seen(std::string_view block) override;
  // The last line, when the bytes end without a line end.
  void finish();

  // Shift-JIS text is almost never valid UTF-8: its lead bytes 81h-9Fh and
  // its half-width katakana are UTF-8 continuation bytes, and its trail
  // bytes 40h-7Eh cannot continue a sequence.
  bool validUtf8() const { return validUtf8_ && carry_.empty(); }

 private:
  void followUtf8(std::string_view block);
  std::size_t decodeOne(std::string_view bytes, std::size_t i);
  void endOfLine();
  void lineEndByte(char c);  // a CR or an LF

  std::uint32_t line_ = 1;
  bool afterCr_ = false;
  bool ended_ = false;
  bool validUtf8_ = true;
  std::string head_;       // the first three bytes of the file
  std::string carry_;      // the start of a sequence the last block cut
  std::string lineHead_;   // the first bytes of the current line, when kept
  bool lineStart_ = true;  // no byte of the current line seen yet
  bool headKept_ = false;  // the line may be a near "nam:" line: its head is kept
};

}  // namespace bestiaron
