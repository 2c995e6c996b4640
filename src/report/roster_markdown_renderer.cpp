// The roster as Markdown tables.
#include "report/roster_markdown_renderer.h"

#include <algorithm>
#include <array>

#include "report/json_writer.h"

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

}  // namespace

int appendMarkdownEscaped(std::string& out, std::string_view text, bool heading) {
  const unsigned char escapes = heading ? 3 : 1;
  int added = 0;
  std::size_t plain = 0;  // the start of the bytes not written yet
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((kMarkdownSpecial[static_cast<unsigned char>(text[i])] & escapes) == 0) continue;
    out.append(text.substr(plain, i - plain));
    out += '\\';
    plain = i;
    ++added;
  }
  out.append(text.substr(plain));
  return added;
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
  static constexpr std::string_view kBlanks = "                                ";
  const std::vector<RosterColumn>& columns = columns_->columns();
  json::Cursor w(out, rowBuffer_);
  auto blanks = [&w](std::size_t n) {
    for (; n > kBlanks.size(); n -= kBlanks.size()) w.raw(kBlanks);
    w.raw({kBlanks.data(), n});
  };
  w.raw('|');
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RosterColumn& c = columns[i];
    const std::string_view text = cells.text(i);
    // Numbers (the right-aligned cells) are digits, signs and dice.
    const int escapes = labels || !c.rightAligned ? markdownEscapes(text) : 0;
    const std::size_t width = static_cast<std::size_t>(cells.width(i) + escapes);
    const std::size_t room = roomOf(c);
    const std::size_t pad = room > width ? room - width : 0;
    w.raw(' ');
    if (c.rightAligned) blanks(pad);
    if (escapes == 0)
      w.raw(text);
    else
      appendMarkdownEscaped(w.string(), text);
    if (!c.rightAligned) blanks(pad);
    w.literal(" |");
  }
  w.raw('\n');
}

}  // namespace bestiaron
