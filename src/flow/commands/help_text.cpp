// Widths and wrapping of the help texts.
#include "flow/commands/help_text.h"

#include <vector>

namespace bestiaron {

namespace {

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
