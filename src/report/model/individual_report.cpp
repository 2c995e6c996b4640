// The report of one individual.
#include "report/model/individual_report.h"

#include <xmmintrin.h>

#include <algorithm>

#include "chaos/chaos.h"
#include "generation/generate.h"

namespace bestiaron {

namespace {

// A chaos text: the line of the chaos lines it names, held by reference,
// or, when the text is not that line (set by hand, as tests do), a copy
// converted. Returns the line's index, or -1 for such a text.
int assignChaosLine(const ChaosLines& lines, ChaosLineText& out, const std::string& text,
                    int index) {
  if (index >= 0 && index < lines.lineCount()) {
    const std::string& line = lines.line(index);
    if (line == text) {
      out.refer(line, lines.lineUtf8(index));
      return index;
    }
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
  // Four rows at a time, then the rest.
  const std::size_t rows = kind.locations.size();
  const float bonus = chaos.chaosBonus[0];
  std::size_t r = 0;
  for (; r + 4 <= rows; r += 4)
    _mm_storeu_ps(out.locationArmour.data() + r,
                  _mm_add_ps(_mm_loadu_ps(t.locationArmour.data() + r), _mm_set1_ps(bonus)));
  for (; r < rows; ++r) out.locationArmour[r] = t.locationArmour[r] + bonus;
  for (std::size_t i = 0; i < kind.weapons.size(); ++i)
    out.weapons[i] = weaponLineValues(t.weapons[i], out.creature);
  out.chaosLineCount = !kind.chaosRoll ? 0 : chaos.chaosTwoLines == 1 ? 2 : 1;
  out.chaosLineIndex = {-1, -1};
  if (out.chaosLineCount > 0) {
    const ChaosLines& lines = chaosLines();
    out.chaosLineIndex[0] =
        assignChaosLine(lines, out.chaosLines[0], chaos.chaosText1, chaos.chaosLine1);
    if (out.chaosLineCount == 2)
      out.chaosLineIndex[1] =
          assignChaosLine(lines, out.chaosLines[1], chaos.chaosText2, chaos.chaosLine2);
  } else {
    out.chaosLines[0].clear();
  }
  if (out.chaosLineCount < 2) out.chaosLines[1].clear();
  out.chaosBonus = chaos.chaosBonus;
}

}  // namespace bestiaron
