// The session and the view of it the sheet takes.
#include "flow/session.h"

#include <utility>

namespace bestiaron {

Session::Session(KeySource& keySource, SessionOptions sessionOptions)
    : options(std::move(sessionOptions)), keys(keySource) {}

SheetData sheetOf(const Session& session, const ShownIndividual& shown) {
  static const std::string kNoName;
  // Creature numbers run from 1 to count(): with 40 names, 0 and 41 both give the empty name, and
  // creatureName is not asked for a number outside the list.
  const bool picked =
      session.chosenCreature >= 1 && session.chosenCreature <= session.creatureIndex.count();
  return SheetData{picked ? session.creatureIndex.creatureName(session.chosenCreature) : kNoName,
                   session.creatureTemplate, session.tables, shown.creature, shown.chaos};
}

}  // namespace bestiaron
