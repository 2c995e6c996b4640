// How wide each number of a kind's roster can get, from bounds of its values
// worked out from the template's dice and the chaos table: a roster streams
// its individuals, so its columns are fixed before the first one is rolled.
#pragma once

#include <array>
#include <vector>

#include "library/creature_template.h"
#include "report/model/kind_report.h"

namespace bestiaron {

// Every value lies in [low, high]; `whole` when each is a whole number.
struct ValueRange {
  double low = 0;
  double high = 0;
  bool whole = true;
};

// The columns the widest value of the range takes as json::appendNumber
// writes it; 0 when that cannot be told (a fraction of many digits, a value
// written with an exponent).
int numberWidth(const ValueRange& range);

struct KindValueRanges {
  std::array<ValueRange, kCharacteristics> characteristics;
  ValueRange magicPoints, fatiguePoints, hitPoints, dexStrikeRank;
  // One for each of the kind's locations and weapons.
  std::vector<ValueRange> locationArmour, locationHitPoints;
  std::vector<ValueRange> weaponStrikeRank, weaponAttack, weaponParry;
  std::vector<ValueRange> skillValues;  // one for each of the kind's skills
};

KindValueRanges kindValueRanges(const KindReport& kind);

}  // namespace bestiaron
