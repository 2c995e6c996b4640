// The report of one individual.
#include "report/model/individual_report.h"

#include <algorithm>

#include "chaos/chaos.h"
#include "generation/generate.h"

namespace bestiaron {

namespace {

// A chaos text: the line of the chaos lines it names, held by reference,
// or, when the text is not that line (set by hand, as tests do), a copy
// converted. Returns the line's index, or -1 for such a text.
int assignChaosLine(ChaosLineText& out, const std::string& text, int index) {
  const ChaosLines& lines = chaosLines();
  if (index >= 0 && index < lines.lineCount() && lines.line(index) == text) {
    out.refer(lines.line(index), lines.lineUtf8(index));
    return index;
  }
  out.assign(text);
  return -1;
}

}  // namespace

std::string_view IndividualReport::damageBonusText() const {
  const std::string& damageBonus = creature.damageBonus;
  // Always a view into the string, also when empty: a default view's null
  // pointer must never reach memcpy, even for no bytes.
  return std::string_view(damageBonus)
      .substr(std::min(damageBonus.find_first_not_of(' '), damageBonus.size()));
}

void fillIndividualReport(const KindReport& kind, const GeneratedCreature& creature,
                          const ChaosState& chaos, std::int64_t number, std::uint64_t drawnBefore,
                          IndividualReport& out) {
  out.creature = creature;
  fillIndividualReport(kind, chaos, number, drawnBefore, out);
}

void fillIndividualReport(const KindReport& kind, const ChaosState& chaos, std::int64_t number,
                          std::uint64_t drawnBefore, IndividualReport& out) {
  const CreatureTemplate& t = *kind.creatureTemplate;
  out.number = number;
  out.drawnBefore = drawnBefore;
  for (std::size_t r = 0; r < kind.locations.size(); ++r)
    out.locationArmour[r] = t.locationArmour[r] + chaos.chaosBonus[0];
  for (std::size_t i = 0; i < kind.weapons.size(); ++i)
    out.weapons[i] = weaponLineValues(t.weapons[i], out.creature);
  out.chaosLineCount = !kind.chaosRoll ? 0 : chaos.chaosTwoLines == 1 ? 2 : 1;
  out.chaosLineIndex = {-1, -1};
  if (out.chaosLineCount > 0)
    out.chaosLineIndex[0] = assignChaosLine(out.chaosLines[0], chaos.chaosText1, chaos.chaosLine1);
  else
    out.chaosLines[0].clear();
  if (out.chaosLineCount == 2)
    out.chaosLineIndex[1] = assignChaosLine(out.chaosLines[1], chaos.chaosText2, chaos.chaosLine2);
  else
    out.chaosLines[1].clear();
  out.chaosBonus = chaos.chaosBonus;
}

}  // namespace bestiaron
