// The roster as a text table.
#include "report/render/roster_table_renderer.h"

#include <algorithm>
#include <cstring>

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
  template_ = RosterRowTemplate();
  rowsOfKind_ = 0;
}

void RosterTableRenderer::makeTemplate() {
  template_ = RosterRowTemplate();
  const std::vector<RosterColumn>& columns = columns_->columns();
  if (!rowTemplates_ || columns.empty()) return;
  // Every varying cell as wide as its column: the lines of an individual
  // whose cells all fit.
  std::vector<int> widths;
  for (const RosterColumn& c : columns) widths.push_back(c.width);
  RosterCells cells;
  columns_->placeholders(widths, cells);
  if (lineBuffer_.size() < lineRoom_ + cells.bytes()) lineBuffer_.resize(lineRoom_ + cells.bytes());
  LineState state;
  char* const first = lineBuffer_.data();
  char* p = first;
  for (std::size_t i = 0; i + 1 < columns.size(); ++i)
    p = layCell(state, i, cells.text(i), cells.width(i), p);
  if (columns_->makeTemplate(std::string_view(first, static_cast<std::size_t>(p - first)), widths,
                             template_))
    templateEnd_ = state;
}

void RosterTableRenderer::individual(const KindReport& /*kind*/, const IndividualReport& individual,
                                     std::string& out) {
  if (++rowsOfKind_ == kRowTemplateFromRow) makeTemplate();
  if (!template_.empty()) {
    std::size_t chaosWidth = 0;
    const std::string_view chaos = chaos_.padded(individual, chaosText_, chaosWidth);
    const std::size_t room = template_.size() + lineRoom_ + chaos.size() + RosterCells::kSlack;
    if (lineBuffer_.size() < room) lineBuffer_.resize(room);
    char* const first = lineBuffer_.data();
    bool overflow = false;
    char* p = columns_->putRow(template_, individual, first, overflow);
    if (!overflow) {
      LineState state = templateEnd_;
      p = layCell(state, columns_->columns().size() - 1, chaos, static_cast<int>(chaosWidth), p);
      *p++ = '\n';
      out.append(first, static_cast<std::size_t>(p - first));
      return;
    }
  }
  columns_->cells(individual, cells_);
  appendLines(cells_, out);
}

char* RosterTableRenderer::layCell(LineState& s, std::size_t i, std::string_view text, int width,
                                   char* p) const {
  const RosterColumn& c = columns_->columns()[i];
  const Placement& placement = placements_[i];
  auto newLine = [&] {
    *p++ = '\n';
    s.blanks = indent_;
    s.at = indent_;
    s.lineEmpty = true;
  };
  if (placement.line != s.line) {
    newLine();
    s.line = placement.line;
  }
  // Where the planned place is already passed (a value wider than its
  // column before it), the cell follows one blank after it.
  const int pad = c.rightAligned ? std::max(0, c.width - width) : 0;
  int start = std::max(placement.start, s.lineEmpty ? s.at : s.at + 1);
  if (!s.lineEmpty && start + pad + width > kLineWidth) {
    newLine();
    start = s.at;
  }
  s.blanks += start - s.at + pad;
  std::size_t shown = text.size();
  // Numbers end in no blank; only texts are trimmed.
  if (!c.rightAligned)
    while (shown > 0 && text[shown - 1] == ' ') --shown;
  if (shown > 0) {
    p = putBlanks(p, static_cast<std::size_t>(s.blanks));
    if (text.size() <= RosterCells::kSlack)
      std::memcpy(p, text.data(), RosterCells::kSlack);
    else
      std::memcpy(p, text.data(), text.size());
    p += shown;
    s.blanks = 0;
  }
  s.blanks += static_cast<int>(text.size() - shown);
  s.at = start + pad + width;
  s.lineEmpty = false;
  return p;
}

void RosterTableRenderer::appendLines(const RosterCells& cells, std::string& out) {
  const std::size_t room = lineRoom_ + cells.bytes();
  if (lineBuffer_.size() < room) lineBuffer_.resize(room);
  char* const first = lineBuffer_.data();
  char* p = first;
  LineState state;
  const std::size_t n = cells.size();
  for (std::size_t i = 0; i < n; ++i) p = layCell(state, i, cells.text(i), cells.width(i), p);
  *p++ = '\n';
  out.append(first, static_cast<std::size_t>(p - first));
}

}  // namespace bestiaron
