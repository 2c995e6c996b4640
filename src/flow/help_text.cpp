// Widths and wrapping of the help texts.
#include "flow/help_text.h"

#include <vector>

#include "text/utf8.h"

namespace bestiaron {

namespace {

// Wide, full-width, and the ambiguous characters of the blocks a help text
// might use.
bool twoColumnsWide(long cp) {
  struct Range {
    long from, to;
  };
  static constexpr Range kWide[] = {
      {0x00D7, 0x00D7},   {0x00F7, 0x00F7}, {0x0391, 0x03C9},   {0x0401, 0x0451},
      {0x1100, 0x115F},   {0x2010, 0x203B}, {0x2103, 0x2103},   {0x2116, 0x2116},
      {0x2160, 0x2179},   {0x2190, 0x21FF}, {0x2200, 0x22FF},   {0x2460, 0x24FF},
      {0x2500, 0x257F},   {0x25A0, 0x25FF}, {0x2600, 0x267F},   {0x2E80, 0x303E},
      {0x3041, 0x33FF},   {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
      {0xAC00, 0xD7A3},   {0xE000, 0xF8FF}, {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
      {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF},
      {0x20000, 0x3FFFD},
  };
  for (const Range& r : kWide)
    if (cp >= r.from && cp <= r.to) return true;
  return false;
}

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

std::size_t leadOf(std::string_view line) {
  return std::min(line.find_first_not_of(' '), line.size());
}

// Whether the line after `line` goes on with its sentence: `line` ends with
// neither "." nor ":", and `next` is neither empty nor indented.
bool goesOn(std::string_view line, std::string_view next) {
  const std::size_t last = line.find_last_not_of(' ');
  if (last == std::string_view::npos || line[last] == '.' || line[last] == ':') return false;
  return !next.empty() && next.front() != ' ';
}

// The words of `line` that fit `width` columns (`line`'s own lead blanks
// first), appended to `out` as one line; returns the words left over.
std::string fillLine(std::string& out, std::string_view line, std::size_t width) {
  const std::size_t lead = leadOf(line);
  std::string current(line.substr(0, lead));
  std::size_t used = lead;
  std::string rest;
  bool empty = true;  // no word on the line yet: one wider than it still goes there
  for (const std::string_view word : wordsOf(line)) {
    const std::size_t w = displayWidth(word);
    if (!rest.empty() || (!empty && used + 1 + w > width)) {
      rest += rest.empty() ? "" : " ";
      rest.append(word);
      continue;
    }
    if (!empty) {
      current += ' ';
      ++used;
    }
    current.append(word);
    used += w;
    empty = false;
  }
  out += current;
  out += '\n';
  return rest;
}

}  // namespace

std::size_t displayWidth(std::string_view utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const long cp = utf8::decode(utf8, i);
    columns += cp >= 0 && twoColumnsWide(cp) ? 2 : 1;
  }
  return columns;
}

std::string wrapText(std::string_view text, std::size_t width, std::size_t indent) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::string out;
  std::string carried;  // words a line too wide handed on to the next one
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = carried.empty()
                           ? std::string(lines[i])
                           : carried + " " + std::string(lines[i].substr(leadOf(lines[i])));
    carried.clear();
    if (displayWidth(line) <= width) {
      out += line + "\n";
      continue;
    }
    std::string rest = fillLine(out, line, width);
    if (i + 1 < lines.size() && goesOn(lines[i], lines[i + 1])) {
      carried = std::move(rest);
      continue;
    }
    // Lines of its own: indented below a paragraph's first line, in line
    // with the lines of one already going on.
    const bool continuing = i > 0 && goesOn(lines[i - 1], lines[i]);
    const std::string hanging(leadOf(line) + (continuing ? 0 : indent), ' ');
    while (!rest.empty()) rest = fillLine(out, hanging + rest, width);
  }
  if (!carried.empty()) out += carried + "\n";
  return out;
}

std::string twoColumns(std::string_view left, std::string_view right, std::size_t column,
                       std::size_t width) {
  std::string out(left);
  const std::size_t used = displayWidth(left);
  if (right.empty()) return out + "\n";
  if (used + 1 > column) {
    out += '\n';
    out.append(column, ' ');
  } else {
    out.append(column - used, ' ');
  }
  // The description wrapped as if it started at the left edge of its column.
  const std::string wrapped = wrapText(right, width - column, 0);
  for (std::size_t at = 0; at < wrapped.size();) {
    const std::size_t end = wrapped.find('\n', at);
    if (at > 0) out.append(column, ' ');
    out.append(wrapped, at, end + 1 - at);
    at = end + 1;
  }
  return out;
}

}  // namespace bestiaron
