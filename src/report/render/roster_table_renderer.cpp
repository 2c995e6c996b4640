// The roster as a text table.
#include "report/render/roster_table_renderer.h"

#include <algorithm>

namespace bestiaron {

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

  // The most bytes the lines of an individual take but for the cells' own:
  // before each cell at most the blanks up to its planned start, the one
  // after a wider value and its padding, or a new line and its indent.
  lineRoom_ = RosterCells::kSlack;
  for (std::size_t i = 0; i < columns.size(); ++i)
    lineRoom_ +=
        static_cast<std::size_t>(placements_[i].start + 1 + columns[i].width + 1 + indent_);

  if (!firstKind_) out += '\n';
  firstKind_ = false;
  out += columns_->titleWithin(static_cast<std::size_t>(kLineWidth));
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
  const std::size_t room = lineRoom_ + cells.bytes();
  if (lineBuffer_.size() < room) lineBuffer_.resize(room);
  // Written through local pointers, which stay in registers where members
  // would be loaded again after every byte.
  const RosterColumn* const columns = columns_->columns().data();
  const Placement* const placements = placements_.data();
  char* const first = lineBuffer_.data();
  char* p = first;
  int line = 0, at = 0;  // the planned line and the column reached
  // Blanks are written only before something that is not a blank, so that
  // no line ends with them.
  int blanks = 0;
  bool lineEmpty = true;
  auto newLine = [&] {
    *p++ = '\n';
    blanks = indent_;
    at = indent_;
    lineEmpty = true;
  };
  const std::size_t n = cells.size();
  for (std::size_t i = 0; i < n; ++i) {
    const RosterColumn& c = columns[i];
    const int width = cells.width(i);
    if (placements[i].line != line) {
      newLine();
      line = placements[i].line;
    }
    // Where the planned place is already passed (a value wider than its
    // column before it), the cell follows one blank after it.
    const int pad = c.rightAligned ? std::max(0, c.width - width) : 0;
    int start = std::max(placements[i].start, lineEmpty ? at : at + 1);
    if (!lineEmpty && start + pad + width > kLineWidth) {
      newLine();
      start = at;
    }
    blanks += start - at + pad;
    const std::string_view text = cells.text(i);
    std::size_t shown = text.size();
    // Numbers end in no blank; only texts are trimmed.
    if (!c.rightAligned)
      while (shown > 0 && text[shown - 1] == ' ') --shown;
    if (shown > 0) {
      p = putBlanks(p, static_cast<std::size_t>(blanks));
      cells.put(i, p);
      p += shown;
      blanks = 0;
    }
    blanks += static_cast<int>(text.size() - shown);
    at = start + pad + width;
    lineEmpty = false;
  }
  *p++ = '\n';
  out.append(first, static_cast<std::size_t>(p - first));
}

}  // namespace bestiaron
