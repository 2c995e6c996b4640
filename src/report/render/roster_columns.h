// The columns of a roster, one line per individual, for one kind of
// creature: the number in the roll, the seven characteristics, HP, MP, FP,
// damage bonus, DEX SR, each location's "ap/hp" (the armour left out where
// it is 0), each weapon's name, SR, attack, parry and damage, and the chaos
// features in short form. The text table and the Markdown table both show
// these cells; every text is UTF-8 without control characters, and its
// width is its display width (a full-width character is 2).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "report/model/individual_report.h"
#include "report/model/kind_report.h"
#include "report/render/chaos_short_form.h"

namespace bestiaron {

struct RosterColumn {
  std::string label;  // UTF-8
  int labelWidth = 0;
  // The most any value (or the label) takes, as far as it can be told
  // before the roll; a value wider than this stretches its line.
  int width = 0;
  bool rightAligned = false;  // numbers
  // Holds a character of ambiguous width (drawn one column wide by some
  // terminals, two by others): nothing may follow it on its line.
  bool endsLine = false;
  // The columns of one weapon share a number above 0 and stay on one line.
  int group = 0;
  // The same text for every individual of the kind (a weapon's name and
  // damage).
  bool fixed = false;
};

struct RosterCell {
  std::string text;  // UTF-8
  int width = 0;
};

// The cells of one line, one per column: their texts side by side in one
// buffer, which keeps its room from one individual to the next.
class RosterCells {
 public:
  // The room a writer of cells leaves past the end of what it writes, so
  // that a short cell or a run of blanks is moved by a copy of this fixed
  // size, which the compiler makes a few moves, where a copy of the exact
  // length is a call.
  static constexpr std::size_t kSlack = 16;
  static_assert(ChaosShortForms::kSlack >= kSlack);

  RosterCells() = default;
  // The cells point into their own buffer.
  RosterCells(const RosterCells&) = delete;
  RosterCells& operator=(const RosterCells&) = delete;

  std::size_t size() const { return cells_.size(); }
  std::string_view text(std::size_t i) const { return {cells_[i].text, cells_[i].size}; }
  int width(std::size_t i) const { return cells_[i].width; }
  // The most bytes the cells take together.
  std::size_t bytes() const { return bytes_.size() - kSlack; }

  // Writes cell i at p, which has kSlack bytes of room past the cell's
  // bytes, and returns their end.
  char* put(std::size_t i, char* p) const {
    const Cell& c = cells_[i];
    if (c.size <= kSlack)
      std::memcpy(p, c.text, kSlack);
    else
      std::memcpy(p, c.text, c.size);
    return p + c.size;
  }

 private:
  friend class RosterColumns;
  struct Cell {
    const char* text = nullptr;  // in bytes_
    std::size_t size = 0;
    int width = 0;
  };
  // Every cell's text, then room of kSlack bytes at least.
  std::string bytes_ = std::string(kSlack, ' ');
  std::vector<Cell> cells_;
  std::string chaos_;  // the chaos features, made before they are copied
};

// `n` blanks at p, which has RosterCells::kSlack bytes of room past them.
inline char* putBlanks(char* p, std::size_t n) {
  static constexpr char kBlanks[RosterCells::kSlack + 1] = "                ";
  if (n <= RosterCells::kSlack)
    std::memcpy(p, kBlanks, RosterCells::kSlack);
  else
    std::memset(p, ' ', n);
  return p + n;
}

// A kind's line laid out once for the individuals whose cells all fit their
// columns, which is nearly every one: the bytes between the cells that vary
// (blanks, the fixed texts, a renderer's separators) and the width of each
// such cell, in which its value is written right-aligned. Every cell then
// stands where the template has it, so that a line is a copy of fixed size
// and a value per cell, where laying out its cells one by one costs some 45
// instructions a cell. The last column (the chaos features), whose text
// varies in width, is left to the renderer's own layout.
// A kind's template is made at its second row: making it costs about ten
// rows' worth of laying out cell by cell, which an encounter of many kinds
// of one individual each would pay on every kind.
inline constexpr int kRowTemplateFromRow = 2;

class RosterRowTemplate {
 public:
  // What stands in a varying cell while the template is laid out: no text
  // of a roster holds a control byte.
  static constexpr char kPlaceholder = '\x01';

  bool empty() const { return fields_.empty(); }
  // The bytes of a line up to its last column (its values written in).
  std::size_t size() const { return size_; }

 private:
  friend class RosterColumns;
  struct Field {
    std::uint32_t segment = 0;  // in segments_: the bytes before the cell, then blanks
    std::uint32_t copy = 0;     // how many of those to copy: the segment and the cell at least
    std::uint32_t end = 0;      // where the cell ends, from where its segment starts
    std::uint32_t width = 0;
  };
  std::string segments_;
  std::vector<Field> fields_;
  Field tail_;  // what follows the last varying cell (its width 0)
  std::size_t size_ = 0;
};

class RosterColumns {
 public:
  // `numberColumns`: the width of the largest number in the roll.
  RosterColumns(const KindReport& kind, int numberColumns, const ChaosShortForms& chaos);

  const std::vector<RosterColumn>& columns() const { return columns_; }
  // The columns' labels as a line of cells.
  void labels(RosterCells& cells) const;
  // The cells of `individual`, one per column.
  void cells(const IndividualReport& individual, RosterCells& cells) const;

  // The cells of a line in which each varying column i but the last holds
  // widths[i] placeholders (RosterRowTemplate::kPlaceholder), the fixed
  // texts their own and the last column nothing: a renderer lays them out to
  // make its template.
  void placeholders(const std::vector<int>& widths, RosterCells& cells) const;
  // `laidOut`, those cells but the last as the renderer lays them out, split
  // at the placeholders into `out`. False, and `out` empty, unless it holds
  // them as they were given: then the renderer lays out every line itself.
  bool makeTemplate(std::string_view laidOut, const std::vector<int>& widths,
                    RosterRowTemplate& out) const;
  // The line of `individual` from the template up to the last column, at p,
  // which has room for row.size() and RosterCells::kSlack bytes; returns the
  // end. `overflow` is set, and what was written is to be laid out again by
  // the renderer, when a value is wider than its cell.
  char* putRow(const RosterRowTemplate& row, const IndividualReport& individual, char* p,
               bool& overflow) const;
  // The line that introduces the kind: its name, reference, count and
  // movement (UTF-8).
  const std::string& title() const { return title_; }
  // The title within `columns` columns: a long name cut, marked by "...".
  std::string titleWithin(std::size_t columns) const;

 private:
  const ChaosShortForms& chaos_;
  std::vector<RosterColumn> columns_;
  std::size_t locationCount_ = 0;
  std::size_t skillCount_ = 0;
  std::vector<RosterCell> weaponTexts_;  // name and damage of each weapon
  // The same texts, each followed by RosterCells::kSlack blanks, so that a
  // short one is copied by a move of that fixed size.
  std::vector<std::string> paddedWeaponTexts_;
  std::size_t cellBytes_ = 0;  // the most the cells but the damage bonus and chaos take
  std::string title_;
  std::string titleName_, titleRest_;  // the title's name and what follows it
};

// A creature file's text for a roster: control and stray bytes as "?", an
// unmapped pair as 〓, as the screen shows them; its width and whether it
// holds a character of ambiguous width.
RosterCell rosterText(std::string_view sjisText, bool* ambiguous = nullptr);

}  // namespace bestiaron
