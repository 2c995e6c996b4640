// The program object and the view of its final screen.
#include "flow/program.h"

#include <utility>

#include "library/sjis.h"

namespace bestiaron {

Program::Program(KeySource& keySource, ProgramOptions programOptions)
    : options(std::move(programOptions)), keys(keySource) {}

SelectionContext Program::selection() {
  return SelectionContext{
      screen,          keys,      tables,         creatureList,  creatureTemplate,
      options.dataDir, flowState, loadedCategory, chosenCreature};
}

SheetData Program::sheet() const {
  static const std::string kNoName;
  const bool picked = chosenCreature >= 1 && chosenCreature <= kMaxCreatures;
  return SheetData{picked ? creatureList.creatureName[chosenCreature - 1] : kNoName,
                   creatureTemplate, tables, creature, chaos};
}

std::vector<std::string> finalScreenLines(const Screen& screen) {
  std::vector<std::string> lines;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= kScreenColumns; ++c) {
      const Cell& cell = screen.cell(r, c);
      // A control byte from a creature file would act on the terminal.
      const bool control = !cell.trail && (cell.byte < 0x20 || cell.byte == 0x7F);
      row += control ? '?' : static_cast<char>(cell.byte);
    }
    const auto end = row.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    row.erase(end + 1);
    lines.push_back(sjis::toUtf8(row, sjis::Invalid::Screen));
  }
  return lines;
}

}  // namespace bestiaron
