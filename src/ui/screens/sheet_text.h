// The creature sheet as UTF-8 text: what the screen shows with the summary
// up, then the whole description; the renderer of `roll --format sheet`; and
// the whole screen of that moment, for its picture. All are drawn by the
// sheet's own code, so that the text equals the interactive sheet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/model/roll_renderer.h"
#include "report/render/explanation_text.h"
#include "ui/screen/screen.h"
#include "ui/screens/creature_sheet.h"
#include "ui/screens/sheet_fields.h"

namespace bestiaron {

// Frame, values and summary: the sheet as it stands before the result
// menu's key prompt (rows 2-25; row 1 and the graphics are not touched).
void drawSheetWithSummary(Screen& screen, const SheetData& sheet);

// The whole screen of that moment as an interactive session has it: the
// title row with the machine banner, the background with its lower panel,
// and the sheet with its summary.
Screen sheetScreen(const SheetData& sheet, const std::array<std::uint8_t, 3>& romBytes);

// Rows 2 to 25 of the sheet with its summary, trailing blanks trimmed, one
// line each, then every description line; every line ends with "\n".
std::string sheetText(const SheetData& sheet);

// The line between two sheets: a form feed alone, the page break a printer
// honours.
inline constexpr const char* kSheetSeparator = "\f\n";

// `roll --format sheet`: each individual's text sheet, a separator between
// two. Each kind's sheet is drawn once, as UTF-8 text with a placeholder in
// every field that changes from one individual to the next; an individual
// is a copy of it with its numbers, its damage bonus and its chaos lines
// written in. An individual (or a kind) that text cannot show as the screen
// would (a number too wide for its field, a chaos line the screen cuts) is
// drawn on the screen from a copy of the frame instead. An individual that
// comes with its explanation has it after its sheet, past one empty line.
class SheetTextRenderer final : public RollRenderer {
 public:
  explicit SheetTextRenderer(const BuiltInTables& tables);
  void beginKind(const KindReport& kind, std::string& out) override;
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override;

 private:
  // Where a changing field lies in the kind's text.
  struct Slot {
    std::uint32_t at;     // its first byte in head_
    std::uint32_t width;  // in bytes, one a column
  };
  void makeKindText(const KindReport& kind);
  bool writeFast(const SheetData& sheet, std::string& out);
  void drawOnScreen(const SheetData& sheet, std::string& out);

  // The kind's text, when it can be filled in: rows 2 to 22, the chaos rows
  // (written for each individual), then row 25 and the description.
  bool fillable_ = false;
  std::string head_;
  std::string tail_;
  std::vector<Slot> numbers_;
  std::vector<Slot> texts_;
  SheetFieldValues values_;
  const BuiltInTables& tables_;
  Screen frame_;             // the screen with the frame alone
  Screen screen_;            // the sheet being drawn
  std::string description_;  // the kind's description lines, as the sheet ends
  bool first_ = true;
  ExplanationTextWriter explanation_;
};

}  // namespace bestiaron
