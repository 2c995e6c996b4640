// The session and the view of it the sheet takes.
#include "flow/session/session.h"

#include <utility>

namespace bestiaron {

Session::Session(KeySource& keySource, SessionOptions sessionOptions)
    : options_(std::move(sessionOptions)), keys_(keySource) {}

// Replaces the generator instead of continuing it, so seeding again with the same number starts
// the same sequence over.
void Session::seedRandom(std::uint32_t seed) {
  seed_ = seed;
  random_ = RandomSource(seed);
}

void Session::keepCreatureNames(int category, CreatureIndex index) {
  creatureIndex_ = std::move(index);
  loadedCategory_ = category;
}

// Records only the number. The caller fills the returned template, so until that load is done
// chosenCreature() runs ahead of creatureTemplate().
CreatureTemplate& Session::templateToLoad(int creature) {
  chosenCreature_ = creature;
  return creatureTemplate_;
}

SheetData sheetOf(const Session& session, const ShownIndividual& shown) {
  return SheetData{shown.kind, shown.roll.report, session.tables()};
}

}  // namespace bestiaron
