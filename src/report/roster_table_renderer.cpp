// The roster as a text table.
#include "report/roster_table_renderer.h"

#include <algorithm>

#include "report/json_writer.h"

namespace bestiaron {

namespace {

void appendBlanks(json::Cursor& out, int n) {
  static constexpr std::string_view kBlanks = "                                                ";
  for (; n > static_cast<int>(kBlanks.size()); n -= static_cast<int>(kBlanks.size()))
    out.raw(kBlanks);
  out.raw({kBlanks.data(), static_cast<std::size_t>(n)});
}

}  // namespace

void RosterTableRenderer::beginRoll(const RollInfo& roll, std::string& /*out*/) {
  numberWidth_ =
      static_cast<int>(std::to_string(std::max<std::int64_t>(roll.individuals, 1)).size());
  // Continuation lines start under the first characteristic, and at least
  // far enough in to be told from a new individual at a glance.
  indent_ = std::max(4, numberWidth_ + 1);
  firstKind_ = true;
}

void RosterTableRenderer::beginKind(const KindReport& kind, std::string& out) {
  columns_.emplace(kind, numberWidth_, chaos_);
  const std::vector<RosterColumn>& columns = columns_->columns();
  // Columns left to right, one blank between two, a new line where the next
  // (or the next weapon's columns together) would pass the edge, or after
  // one that must end its line.
  placements_.clear();
  int line = 0, end = 0;
  bool lineEmpty = true, breakHere = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const RosterColumn& c = columns[i];
    int width = c.width;
    // A weapon's columns up to one that ends its line, if any.
    if (c.group > 0 && (i == 0 || columns[i - 1].group != c.group)) {
      for (std::size_t k = i + 1;
           k < columns.size() && columns[k].group == c.group && !columns[k - 1].endsLine; ++k)
        width += 1 + columns[k].width;
    }
    int start = lineEmpty ? end : end + 1;
    if (!lineEmpty && (breakHere || start + width > kLineWidth)) {
      ++line;
      start = indent_;
    }
    placements_.push_back({line, start});
    end = start + c.width;
    lineEmpty = false;
    breakHere = c.endsLine;
  }

  if (!firstKind_) out += '\n';
  firstKind_ = false;
  out += columns_->title();
  out += '\n';
  columns_->labels(cells_);
  appendLines(cells_, out);
}

void RosterTableRenderer::individual(const KindReport& /*kind*/, const IndividualReport& individual,
                                     std::string& out) {
  columns_->cells(individual, cells_);
  appendLines(cells_, out);
}

void RosterTableRenderer::appendLines(const RosterCells& cells, std::string& out) {
  const std::vector<RosterColumn>& columns = columns_->columns();
  json::Cursor w(out, lineBuffer_);
  int line = 0, at = 0;  // the planned line and the column reached
  // Blanks are written only before something that is not a blank, so that
  // no line ends with them.
  int blanks = 0;
  bool lineEmpty = true;
  auto newLine = [&] {
    w.raw('\n');
    blanks = indent_;
    at = indent_;
    lineEmpty = true;
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RosterColumn& c = columns[i];
    const int width = cells.width(i);
    if (placements_[i].line != line) {
      newLine();
      line = placements_[i].line;
    }
    // Where the planned place is already passed (a value wider than its
    // column before it), the cell follows one blank after it.
    const int pad = c.rightAligned ? std::max(0, c.width - width) : 0;
    int start = std::max(placements_[i].start, lineEmpty ? at : at + 1);
    if (!lineEmpty && start + pad + width > kLineWidth) {
      newLine();
      start = at;
    }
    blanks += start - at + pad;
    const std::string_view text = cells.text(i);
    std::size_t shown = text.size();
    while (shown > 0 && text[shown - 1] == ' ') --shown;
    if (shown > 0) {
      appendBlanks(w, blanks);
      w.raw(text.substr(0, shown));
      blanks = 0;
    }
    blanks += static_cast<int>(text.size() - shown);
    at = start + pad + width;
    lineEmpty = false;
  }
  w.raw('\n');
}

}  // namespace bestiaron
