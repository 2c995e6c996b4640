// The roster as a text table.
#include "report/roster_table_renderer.h"

#include <algorithm>

namespace bestiaron {

namespace {

void trimTrailingBlanks(std::string& out, std::size_t lineStart) {
  std::size_t end = out.size();
  while (end > lineStart && out[end - 1] == ' ') --end;
  out.resize(end);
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
  std::vector<RosterCell> labels;
  for (const RosterColumn& c : columns) labels.push_back({c.label, c.labelWidth});
  appendLines(labels, out);
}

void RosterTableRenderer::individual(const KindReport& /*kind*/, const IndividualReport& individual,
                                     std::string& out) {
  columns_->cells(individual, cells_);
  appendLines(cells_, out);
}

void RosterTableRenderer::appendLines(const std::vector<RosterCell>& cells,
                                      std::string& out) const {
  const std::vector<RosterColumn>& columns = columns_->columns();
  std::size_t lineStart = out.size();
  int line = 0, at = 0;  // the planned line and the column reached
  bool lineEmpty = true;
  auto newLine = [&] {
    trimTrailingBlanks(out, lineStart);
    out += '\n';
    lineStart = out.size();
    out.append(static_cast<std::size_t>(indent_), ' ');
    at = indent_;
    lineEmpty = true;
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const RosterColumn& c = columns[i];
    const RosterCell& cell = cells[i];
    if (placements_[i].line != line) {
      newLine();
      line = placements_[i].line;
    }
    // Where the planned place is already passed (a value wider than its
    // column before it), the cell follows one blank after it.
    const int pad = c.rightAligned ? std::max(0, c.width - cell.width) : 0;
    int start = std::max(placements_[i].start, lineEmpty ? at : at + 1);
    if (!lineEmpty && start + pad + cell.width > kLineWidth) {
      newLine();
      start = at;
    }
    out.append(static_cast<std::size_t>(start - at + pad), ' ');
    out += cell.text;
    at = start + pad + cell.width;
    lineEmpty = false;
  }
  trimTrailingBlanks(out, lineStart);
  out += '\n';
}

}  // namespace bestiaron
