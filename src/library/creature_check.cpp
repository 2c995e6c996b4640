// `check` on one creature file: the loader's own verdict on every record,
// and a look at the raw bytes for the two mistakes a modern editor makes
// most: lines ending with LF alone, and UTF-8 in place of Shift-JIS.
#include "library/creature_check.h"

#include <array>
#include <fstream>
#include <string>

#include "library/creature_file.h"
#include "library/creature_file_error.h"
#include "library/creature_list.h"
#include "library/creature_template.h"

namespace bestiaron {

namespace {

// What the raw bytes say, up to the end of the file or a byte 1Ah.
struct ByteFacts {
  std::uint32_t firstBareLfLine = 0;  // line of the first LF not after a CR
  std::uint64_t bareLfCount = 0;
  bool byteOrderMark = false;
  bool validUtf8 = true;
  bool multiByteUtf8 = false;  // at least one sequence of two or more bytes
  std::uint32_t firstNonAsciiLine = 0;
};

// Follows UTF-8 one byte at a time. Shift-JIS text is almost never valid
// UTF-8: its lead bytes 81h-9Fh and its half-width katakana are UTF-8
// continuation bytes, and its trail bytes 40h-7Eh cannot continue a sequence.
class Utf8Follower {
 public:
  void feed(unsigned char b, ByteFacts& facts) {
    if (pending_ > 0) {
      if ((b & 0xC0) != 0x80) {
        facts.validUtf8 = false;
        pending_ = 0;
        return;
      }
      if (--pending_ == 0) facts.multiByteUtf8 = true;
      return;
    }
    if (b < 0x80) return;
    if (b >= 0xC2 && b <= 0xDF)
      pending_ = 1;
    else if (b >= 0xE0 && b <= 0xEF)
      pending_ = 2;
    else if (b >= 0xF0 && b <= 0xF4)
      pending_ = 3;
    else
      facts.validUtf8 = false;
  }
  void finish(ByteFacts& facts) const {
    if (pending_ > 0) facts.validUtf8 = false;
  }

 private:
  int pending_ = 0;
};

// One streaming pass over the file in blocks; the loader has already read
// it, so a failure to read here only leaves the facts incomplete.
ByteFacts readByteFacts(const std::filesystem::path& file) {
  ByteFacts facts;
  std::ifstream in(file, std::ios::binary);
  std::array<char, 64 * 1024> block;
  Utf8Follower utf8;
  std::uint32_t line = 1;
  bool afterCr = false;
  std::uint64_t offset = 0;
  bool ended = false;
  std::string head;  // the first three bytes
  while (!ended && in) {
    in.read(block.data(), block.size());
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    for (std::streamsize i = 0; i < n; ++i, ++offset) {
      auto b = static_cast<unsigned char>(block[static_cast<std::size_t>(i)]);
      if (b == 0x1A) {
        ended = true;
        break;
      }
      if (offset < 3) head += static_cast<char>(b);
      if (b == '\n' && !afterCr) {
        if (facts.bareLfCount++ == 0) facts.firstBareLfLine = line;
      }
      if (b >= 0x80 && facts.firstNonAsciiLine == 0) facts.firstNonAsciiLine = line;
      utf8.feed(b, facts);
      afterCr = b == '\r';
      if (afterCr) ++line;
    }
  }
  utf8.finish(facts);
  facts.byteOrderMark = head == "\xEF\xBB\xBF";
  return facts;
}

}  // namespace

std::vector<CheckFinding> checkCreatureFile(const std::filesystem::path& file,
                                            const BuiltInTables& tables) {
  std::vector<CheckFinding> findings;
  const std::string name = file.string();
  auto fromError = [](const CreatureFileError& e) {
    return CheckFinding{e.file(), e.line(), e.systemMessage(), e.creature(), e.detail()};
  };

  CreatureList list;
  std::uint32_t extraNameLine = 0;
  try {
    scanCreatureFile(list, file, &extraNameLine);
  } catch (const CreatureFileError& e) {
    findings.push_back(fromError(e));
    return findings;
  }

  ByteFacts facts = readByteFacts(file);
  if (facts.byteOrderMark || (facts.validUtf8 && facts.multiByteUtf8)) {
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
  if (list.count() == 0)
    findings.push_back({name, 0, "warning: no \"nam:\" line: the file holds no creature", {}, {}});
  if (extraNameLine != 0)
    findings.push_back({name,
                        extraNameLine,
                        "warning: more than 99 creatures: the list holds 99 and the scan stops "
                        "after the 99th",
                        {},
                        {}});

  CreatureTemplate creature;
  for (int i = 1; i <= list.count(); ++i) {
    try {
      loadCreatureTemplate(list, i, tables, creature);
    } catch (const CreatureFileError& e) {
      findings.push_back(fromError(e));
    }
  }
  return findings;
}

}  // namespace bestiaron
