// Hit points of every hit location: the creature's total shared out by the
// HP-share class of each row of its body's hit-location table.
#include <algorithm>
#include <cmath>

#include "generation/generate.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

// The HP-share class held as text in column 4 of a table row; 0 when the row
// gives none.
int shareClassOf(const HitLocationRow& row) {
  const std::string& c = row.shareClass;
  if (c.size() != 1 || c[0] < '1' || c[0] > '4') return 0;
  return c[0] - '0';
}

}  // namespace

float locationShare(float hitPoints, float shareClass) {
  // The share is negated as a float constant and multiplied in single
  // precision before the floor: from 300 hit points on this makes class 2
  // one higher at some multiples of 100 (300 gives 100), and that is the
  // rule, not an error to correct.
  float negativeShare;
  if (shareClass == 1) {
    negativeShare = -0.4f;
  } else if (shareClass == 2) {
    negativeShare = -0.33f;
  } else if (shareClass == 3) {
    negativeShare = -0.25f;
  } else if (shareClass == 4) {
    negativeShare = -0.16f;
  } else {
    return 0;
  }
  const float product = hitPoints * negativeShare;
  return std::fabs(intFloor(product));
}

void shareOutLocationHp(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                        GeneratedCreature& creature) {
  const float table = roundHalfEven(tmpl.bodyType);
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  const int locations = std::min(loopCount(tmpl.locationCount), kMaxLocations);
  float previous = 0;
  for (int r = 1; r <= locations; ++r) {
    const int shareClass =
        knownTable ? shareClassOf(tables.hitLocation[static_cast<int>(table)][r]) : 0;
    // A row without a class (a count beyond its table's rows; the loader
    // refuses such templates) takes the location before it, or 0 first.
    const float hp = shareClass == 0 ? previous : locationShare(creature.hitPoints, shareClass);
    creature.locationHp[r - 1] = hp;
    previous = hp;
  }
}

}  // namespace bestiaron
