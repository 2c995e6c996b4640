// `roll --format table`: a roster for the table, per kind of creature a title
// line and the column names, then one line per individual, for an 80-column
// terminal. An individual that does not fit one line continues on indented
// lines, the same for every individual of the kind and for its column names,
// so that the columns stay aligned; nothing is cut. Columns are aligned by
// display width, a full-width character taking two columns; a text with a
// character of ambiguous width (× ■ ○, which terminals draw one or two
// columns wide) ends its line, so that nothing after it depends on how it
// is drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/model/roll_renderer.h"
#include "report/render/chaos_short_form.h"
#include "report/render/roster_columns.h"

namespace bestiaron {

class RosterTableRenderer final : public RollRenderer {
 public:
  // `rowTemplates`: false lays out every line cell by cell, which the
  // kind's template (see RosterRowTemplate) is held equal to.
  explicit RosterTableRenderer(bool rowTemplates = true) : rowTemplates_(rowTemplates) {}

  void beginRoll(const RollInfo& roll, std::string& out) override;
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;

  // The width the roster keeps to.
  static constexpr int kLineWidth = 80;

 private:
  // Where a column starts: on which of the kind's lines, at which column.
  struct Placement {
    int line = 0;
    int start = 0;
  };
  // How far the lines of an individual have come.
  struct LineState {
    int line = 0;  // the planned line
    int at = 0;    // the column reached
    // Blanks are written only before something that is not a blank, so
    // that no line ends with them.
    int blanks = 0;
    bool lineEmpty = true;
  };
  void appendLines(const RosterCells& cells, std::string& out);
  // Cell i, whose text has RosterCells::kSlack bytes of room after it, laid
  // out at p after what `state` has reached; returns the end.
  char* layCell(LineState& state, std::size_t i, std::string_view text, int width, char* p) const;
  // The kind's template and where its lines stand before the last column.
  void makeTemplate();

  ChaosShortForms chaos_;
  int numberWidth_ = 1;
  int indent_ = 4;
  bool firstKind_ = true;
  std::optional<RosterColumns> columns_;
  std::vector<Placement> placements_;
  RosterCells cells_;
  std::size_t lineRoom_ = 0;  // see beginKind
  std::string lineBuffer_;    // where an individual's lines are written before they are appended
  bool rowTemplates_ = true;
  int rowsOfKind_ = 0;          // the kind's rows so far, this one's included
  RosterRowTemplate template_;  // empty where the kind's lines are laid out cell by cell
  LineState templateEnd_;       // where a line from the template stands before its last cell
  std::string chaosText_;       // an individual's chaos features, then RosterCells::kSlack blanks
};

}  // namespace bestiaron
