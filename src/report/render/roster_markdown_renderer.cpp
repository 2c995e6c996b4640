// The roster as Markdown tables.
#include "report/render/roster_markdown_renderer.h"

#include <algorithm>
#include <array>

namespace bestiaron {

namespace {

// The columns a cell's text is padded to; the delimiter row takes as many
// dashes and a colon, so that the pipes of every row line up.
std::size_t roomOf(const RosterColumn& c) { return static_cast<std::size_t>(std::max(3, c.width)); }

// Which bytes take a backslash: 1 in a cell and a heading, 2 in a heading
// only. Looked up, since every byte of every cell asks.
constexpr auto kMarkdownSpecial = [] {
  std::array<unsigned char, 256> special{};
  for (const char c : std::string_view("\\`*_[]<>|~&")) special[static_cast<unsigned char>(c)] = 1;
  special['#'] = 2;
  return special;
}();

// How many of `text`'s bytes take a backslash in a table cell.
int markdownEscapes(std::string_view text) {
  int n = 0;
  for (const char c : text) n += kMarkdownSpecial[static_cast<unsigned char>(c)] & 1;
  return n;
}

// `text` escaped at p, which has room for twice its bytes: `escapes` is 1
// for a cell, 3 for a heading.
char* putEscaped(char* p, std::string_view text, unsigned char escapes) {
  for (const char c : text) {
    if ((kMarkdownSpecial[static_cast<unsigned char>(c)] & escapes) != 0) *p++ = '\\';
    *p++ = c;
  }
  return p;
}

}  // namespace

int appendMarkdownEscaped(std::string& out, std::string_view text, bool heading) {
  const std::size_t start = out.size();
  out.resize(start + 2 * text.size());
  char* const end = putEscaped(out.data() + start, text, heading ? 3 : 1);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return static_cast<int>(out.size() - start - text.size());
}

void RosterMarkdownRenderer::beginRoll(const RollInfo& roll, std::string& /*out*/) {
  numberWidth_ =
      static_cast<int>(std::to_string(std::max<std::int64_t>(roll.individuals, 1)).size());
  firstKind_ = true;
}

void RosterMarkdownRenderer::beginKind(const KindReport& kind, std::string& out) {
  columns_.emplace(kind, numberWidth_, chaos_);
  if (!firstKind_) out += '\n';
  firstKind_ = false;
  out += "### ";
  appendMarkdownEscaped(out, columns_->title(), true);
  out += "\n\n";
  // The most bytes a row takes but for its cells' own (which escaping can
  // double): a pipe, and a blank, the padding and " |" for each cell.
  rowRoom_ = 2 + RosterCells::kSlack;
  for (const RosterColumn& c : columns_->columns()) rowRoom_ += roomOf(c) + 3;
  columns_->labels(cells_);
  appendRow(cells_, true, out);
  out += '|';
  for (const RosterColumn& c : columns_->columns()) {
    const std::size_t dashes = roomOf(c) + 1;
    if (c.rightAligned) {
      out.append(dashes, '-');
      out += ':';
    } else {
      out += ':';
      out.append(dashes, '-');
    }
    out += '|';
  }
  out += '\n';
}

void RosterMarkdownRenderer::individual(const KindReport& /*kind*/,
                                        const IndividualReport& individual, std::string& out) {
  columns_->cells(individual, cells_);
  appendRow(cells_, false, out);
}

void RosterMarkdownRenderer::appendRow(const RosterCells& cells, bool labels, std::string& out) {
  const std::size_t room = rowRoom_ + 2 * cells.bytes();
  if (rowBuffer_.size() < room) rowBuffer_.resize(room);
  // Written through local pointers, which stay in registers where members
  // would be loaded again after every byte.
  const RosterColumn* const columns = columns_->columns().data();
  char* const first = rowBuffer_.data();
  char* p = first;
  *p++ = '|';
  const std::size_t n = cells.size();
  for (std::size_t i = 0; i < n; ++i) {
    const RosterColumn& c = columns[i];
    const std::string_view text = cells.text(i);
    // Numbers (the right-aligned cells) are digits, signs and dice.
    const int escapes = labels || !c.rightAligned ? markdownEscapes(text) : 0;
    const std::size_t width = static_cast<std::size_t>(cells.width(i) + escapes);
    const std::size_t room = roomOf(c);
    const std::size_t pad = room > width ? room - width : 0;
    *p++ = ' ';
    if (c.rightAligned) p = putBlanks(p, pad);
    p = escapes == 0 ? cells.put(i, p) : putEscaped(p, text, 1);
    if (!c.rightAligned) p = putBlanks(p, pad);
    *p++ = ' ';
    *p++ = '|';
  }
  *p++ = '\n';
  out.append(first, static_cast<std::size_t>(p - first));
}

}  // namespace bestiaron
