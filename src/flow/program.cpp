// The program object and the views of it that the screens take.
#include "flow/program.h"

#include <utility>

#include "flow/print_save.h"

namespace bestiaron {

Program::Program(KeySource& keySource, ProgramOptions programOptions)
    : options(std::move(programOptions)), keys(keySource) {
  // The bestiaron:: qualifier is needed because inside the lambda the plain name finds this
  // member, which hides the free function.
  printOrSaveSheet = [this] { bestiaron::printOrSaveSheet(*this); };
}

SelectionContext Program::selection() {
  return SelectionContext{
      screen,          keys,      tables,         creatureIndex, creatureTemplate,
      options.dataDir, flowState, loadedCategory, chosenCreature};
}

SheetData Program::sheet() const {
  static const std::string kNoName;
  // Creature numbers start at 1, so the initial 0 picks nothing; with a count of 30, both 0 and 31
  // give the empty name.
  const bool picked = chosenCreature >= 1 && chosenCreature <= creatureIndex.count();
  return SheetData{picked ? creatureIndex.creatureName(chosenCreature) : kNoName, creatureTemplate,
                   tables, creature, chaos};
}

}  // namespace bestiaron
