// The creature sheet: the frame drawn once per loaded template, and the
// values of each rolled individual written into it from its report. The
// steps are split so that the text form of the sheet draws exactly what the
// screen shows.
#pragma once

#include <string>

#include "library/builtin_tables.h"
#include "report/model/individual_report.h"
#include "report/model/kind_report.h"
#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// What the sheet reads; it changes none of it.
struct SheetData {
  const KindReport& kind;
  const IndividualReport& individual;
  const BuiltInTables& tables;  // the labels of the frame
};

// Clears rows 2-25 and writes the headings and row labels. Leaves colour 7.
void drawSheetFrame(Screen& screen, const BuiltInTables& tables);

// Name, characteristics, movement, derived values, hit locations, skills,
// damage bonus and weapon lines, each at its place in the frame.
void writeSheetValues(Screen& screen, const SheetData& sheet);

// The description five lines to a page in the message area, a key prompt
// after each full page and once more at the end; leaves the area clear.
void pageSheetDescription(Screen& screen, KeySource& keys, const KindReport& kind);

// The chaos lines (rows 23, 24) and the seven category modifiers (row 21).
void writeSheetSummary(Screen& screen, const SheetData& sheet);

// The showing of one individual in its frame: its values, its description
// page by page, then its summary, which stays up for the result menu.
void showCreatureSheet(Screen& screen, KeySource& keys, const SheetData& sheet);

}  // namespace bestiaron
