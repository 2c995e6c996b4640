// The roster as Markdown tables.
#include "report/roster_markdown_renderer.h"

#include <algorithm>

namespace bestiaron {

namespace {

// The columns a cell's text is padded to; the delimiter row takes as many
// dashes and a colon, so that the pipes of every row line up.
std::size_t roomOf(const RosterColumn& c) { return static_cast<std::size_t>(std::max(3, c.width)); }

}  // namespace

int appendMarkdownEscaped(std::string& out, std::string_view text, bool heading) {
  const std::string_view special = heading ? "\\`*_[]<>|~&#" : "\\`*_[]<>|~&";
  int added = 0;
  for (const char c : text) {
    if (special.find(c) != std::string_view::npos) {
      out += '\\';
      ++added;
    }
    out += c;
  }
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
  std::vector<RosterCell> labels;
  for (const RosterColumn& c : columns_->columns()) labels.push_back({c.label, c.labelWidth});
  appendRow(labels, out);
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
  appendRow(cells_, out);
}

void RosterMarkdownRenderer::appendRow(const std::vector<RosterCell>& cells, std::string& out) {
  const std::vector<RosterColumn>& columns = columns_->columns();
  out += '|';
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RosterColumn& c = columns[i];
    const std::size_t room = roomOf(c);
    escaped_.clear();
    const int width = cells[i].width + appendMarkdownEscaped(escaped_, cells[i].text);
    const std::size_t pad = room > static_cast<std::size_t>(width) ? room - width : 0;
    out += ' ';
    if (c.rightAligned) out.append(pad, ' ');
    out += escaped_;
    if (!c.rightAligned) out.append(pad, ' ');
    out += " |";
  }
  out += '\n';
}

}  // namespace bestiaron
