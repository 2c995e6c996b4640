// `check` on one creature file: the loader's own verdict on every record,
// and a look at the raw bytes, on the scan's own pass, for the two mistakes a
// modern editor makes most: lines ending with LF alone, and UTF-8 in place of
// Shift-JIS.
#include "library/creature_check.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "library/creature_file.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "library/creature_template.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// The position of the first byte from `from` on that is not ASCII, or the
// size of the text: eight bytes at a time, since most of a file is ASCII.
std::size_t firstNonAscii(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

// What the raw bytes say, up to the end of the file or a byte 1Ah, gathered
// from the blocks of the scan's own pass. A line ends at each CR.
class ByteFacts final : public ByteWatcher {
 public:
  std::uint32_t firstBareLfLine = 0;  // line of the first LF not after a CR
  std::uint64_t bareLfCount = 0;
  bool byteOrderMark = false;
  bool multiByteUtf8 = false;  // at least one sequence of two or more bytes
  std::uint32_t firstNonAsciiLine = 0;

  void seen(std::string_view block) override {
    if (ended_) return;
    const std::size_t end = block.find('\x1A');
    ended_ = end != std::string_view::npos;
    block = block.substr(0, end);
    if (head_.size() < 3) head_.append(block.substr(0, 3 - head_.size()));
    byteOrderMark = head_ == "\xEF\xBB\xBF";
    for (std::size_t lf = block.find('\n'); lf != std::string_view::npos;
         lf = block.find('\n', lf + 1)) {
      const bool afterCr = lf > 0 ? block[lf - 1] == '\r' : afterCr_;
      if (!afterCr && bareLfCount++ == 0) firstBareLfLine = lineAt(block, lf);
    }
    if (firstNonAsciiLine == 0) {
      const std::size_t high = firstNonAscii(block, 0);
      if (high < block.size()) firstNonAsciiLine = lineAt(block, high);
    }
    for (std::size_t cr = block.find('\r'); cr != std::string_view::npos;
         cr = block.find('\r', cr + 1))
      ++crs_;
    if (!block.empty()) afterCr_ = block.back() == '\r';
    followUtf8(block);
  }

  // Shift-JIS text is almost never valid UTF-8: its lead bytes 81h-9Fh and
  // its half-width katakana are UTF-8 continuation bytes, and its trail
  // bytes 40h-7Eh cannot continue a sequence.
  bool validUtf8() const { return validUtf8_ && carry_.empty(); }

 private:
  // Decodes the block as UTF-8 until the first fault; a sequence cut by the
  // end of the block is carried over to the next one.
  void followUtf8(std::string_view block) {
    std::size_t i = 0;
    while (validUtf8_ && !carry_.empty() && i < block.size()) {
      carry_ += block[i++];
      if (carry_.size() == utf8::sequenceLength(static_cast<unsigned char>(carry_[0]))) {
        decodeOne(carry_, 0);
        carry_.clear();
      }
    }
    while (validUtf8_ && (i = firstNonAscii(block, i)) < block.size()) {
      const auto b = static_cast<unsigned char>(block[i]);
      if (i + utf8::sequenceLength(b) > block.size()) {
        carry_.assign(block.substr(i));
        return;
      } else {
        i = decodeOne(block, i);
      }
    }
  }

  std::size_t decodeOne(std::string_view bytes, std::size_t i) {
    if (utf8::decode(bytes, i) < 0)
      validUtf8_ = false;
    else
      multiByteUtf8 = true;
    return i;
  }

  // The line of block[pos]: one more than the CRs before it.
  std::uint32_t lineAt(std::string_view block, std::size_t pos) const {
    std::uint64_t crs = crs_;
    for (std::size_t cr = block.find('\r'); cr < pos; cr = block.find('\r', cr + 1)) ++crs;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(crs + 1, UINT32_MAX));
  }

  std::uint64_t crs_ = 0;  // in the blocks before this one
  bool afterCr_ = false;   // the last byte of the block before was a CR
  bool ended_ = false;
  bool validUtf8_ = true;
  std::string head_;   // the first three bytes
  std::string carry_;  // the start of a sequence the last block cut
};

}  // namespace

std::vector<CheckFinding> checkCreatureFile(const ByteSource& source, const BuiltInTables& tables,
                                            const LoadedRecord& loaded) {
  std::vector<CheckFinding> findings;
  const std::string& name = source.name();
  auto fromError = [](const CreatureFileError& e) {
    return CheckFinding{e.file(), e.line(), e.systemMessage(), e.creature(), e.detail()};
  };

  CreatureIndex index;
  ByteFacts facts;
  std::uint32_t extraNameLine = 0;
  try {
    index = scanWholeCreatureFile(source, facts, extraNameLine);
  } catch (const CreatureFileError& e) {
    findings.push_back(fromError(e));
    return findings;
  }

  if (facts.byteOrderMark || (facts.validUtf8() && facts.multiByteUtf8)) {
    std::string text =
        "warning: the file is encoded in UTF-8, not Shift-JIS (CP932): its Japanese texts "
        "show wrongly";
    if (facts.byteOrderMark)
      text += "; it starts with a UTF-8 byte-order mark, so its first line is not \"nam:\"";
    findings.push_back({name, facts.byteOrderMark ? 1u : facts.firstNonAsciiLine, text, {}, {}});
  }
  if (facts.bareLfCount > 0)
    findings.push_back({name,
                        facts.firstBareLfLine,
                        "warning: " + std::to_string(facts.bareLfCount) +
                            " line(s) end with LF alone, which does not end a line (CR LF does): "
                            "no key line on them is recognised",
                        {},
                        {}});
  if (index.count() == 0)
    findings.push_back({name, 0, "warning: no \"nam:\" line: the file holds no creature", {}, {}});
  if (extraNameLine != 0)
    findings.push_back({name,
                        extraNameLine,
                        "warning: more than 99 creatures: the list holds 99 and the scan stops "
                        "after the 99th",
                        {},
                        {}});

  CreatureTemplate creature;
  for (int i = 1; i <= index.count(); ++i) {
    try {
      loadCreatureTemplate(source, index, i, tables, creature);
    } catch (const CreatureFileError& e) {
      findings.push_back(fromError(e));
      continue;
    }
    if (loaded) loaded(index, i, creature);
  }
  return findings;
}

}  // namespace bestiaron
