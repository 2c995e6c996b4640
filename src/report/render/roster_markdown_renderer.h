// `roll --format markdown`: the roster as GitHub-flavoured Markdown, one
// table per kind of creature under a heading with its name, reference,
// count and movement, ready to paste into notes. The cells are those of the
// text table; Markdown's own characters in them are escaped with a
// backslash, and every cell is padded to its column, so that the text reads
// as a table before it is rendered too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/roll_renderer.h"
#include "report/render/chaos_short_form.h"
#include "report/render/roster_columns.h"

namespace bestiaron {

class RosterMarkdownRenderer final : public RollRenderer {
 public:
  // `rowTemplates`: false lays out every row cell by cell, which the kind's
  // template (see RosterRowTemplate) is held equal to.
  explicit RosterMarkdownRenderer(bool rowTemplates = true) : rowTemplates_(rowTemplates) {}

  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;

 private:
  // `labels`: the row of column names, where any cell may hold a character
  // to escape; in an individual's row only the texts can.
  void appendRow(const RosterCells& cells, bool labels, std::string& out);
  // Cell i at p, its text escaped `escapes` times over (as markdownEscapes
  // counts), which has RosterCells::kSlack bytes of room after it; returns
  // the end.
  char* putCell(std::size_t i, std::string_view text, int width, int escapes, char* p) const;
  // The kind's template of a row up to its last cell.
  void makeTemplate();

  ChaosShortForms chaos_;
  int numberWidth_ = 1;
  bool firstKind_ = true;
  std::optional<RosterColumns> columns_;
  RosterCells cells_;
  std::size_t rowRoom_ = 0;  // see beginKind
  std::string rowBuffer_;    // where a row is written before it is appended
  bool rowTemplates_ = true;
  int rowsOfKind_ = 0;          // the kind's rows so far, this one's included
  RosterRowTemplate template_;  // empty where the kind's rows are laid out cell by cell
  std::string chaosText_;       // an individual's chaos features, then RosterCells::kSlack blanks
};

// `text` with a backslash before each character Markdown would read as its
// own in a table cell (\ ` * _ [ ] < > | ~ &), and # too in a heading
// (where a last one would close it): returns how many were added.
int appendMarkdownEscaped(std::string& out, std::string_view text, bool heading = false);

}  // namespace bestiaron
