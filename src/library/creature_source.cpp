// Creature file sources: UTF-8, LF, to Shift-JIS, CR LF, line by line so that
// a refusal can name the line.
#include "library/creature_source.h"

#include <cstddef>
#include <cstdio>

#include "text/codec.h"
#include "text/utf8.h"

namespace bestiaron {
namespace {

std::string codePointName(std::string_view utf8Char) {
  std::string out;
  for (unsigned char b : utf8Char) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    out += out.empty() ? "" : " ";
    out += hex;
  }
  return "\"" + std::string(utf8Char) + "\" (bytes " + out + ")";
}

// Converts one line (without its LF); on failure finds the first character
// that does not convert, to name it and its column.
std::string encodeLine(std::string_view line, std::uint32_t lineNumber) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r')
      throw CreatureSourceError(lineNumber, "carriage return: write the source with LF line ends");
    if (line[i] == '\x1A')
      throw CreatureSourceError(lineNumber, "Ctrl-Z (1Ah) would end the creature file here");
  }
  if (auto whole = sjis::fromUtf8(line)) return *whole;
  std::size_t column = 1;
  for (std::size_t i = 0; i < line.size(); ++column) {
    const std::size_t start = i;
    utf8::decode(line, i);
    std::string_view one = line.substr(start, i - start);
    if (!sjis::fromUtf8(one))
      throw CreatureSourceError(lineNumber, "character " + std::to_string(column) + " " +
                                                codePointName(one) +
                                                " is not UTF-8 or has no Shift-JIS (CP932) form");
  }
  // Every character converts alone but not the line: cannot happen for a
  // per-character codec, yet say so rather than write a wrong file.
  throw CreatureSourceError(lineNumber, "line does not convert to Shift-JIS (CP932)");
}

}  // namespace

std::string encodeCreatureSource(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
    throw CreatureSourceError(1, "byte order mark: save the source as UTF-8 without BOM");
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  std::uint32_t lineNumber = 1;
  std::size_t start = 0;
  while (start < utf8.size()) {
    std::size_t end = utf8.find('\n', start);
    const bool ended = end != std::string_view::npos;
    out += encodeLine(utf8.substr(start, (ended ? end : utf8.size()) - start), lineNumber);
    if (!ended) break;
    out += "\r\n";
    start = end + 1;
    ++lineNumber;
  }
  return out;
}

}  // namespace bestiaron
