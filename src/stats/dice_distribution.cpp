// The faces of one die counted over the 2^24 random units in closed form,
// and sums of dice.
#include "stats/dice_distribution.h"

#include <algorithm>
#include <cmath>

#include "stats/convolution.h"
#include "text/numbers.h"

namespace bestiaron::stats {

float dieFace(std::uint32_t m, float sides) {
  // The unit as RandomSource makes it, then the die as rollDice throws it.
  const float r = static_cast<float>(m) * 0x1.0p-24f;
  return intFloor(r * sides) + 1;
}

namespace {

// The first unit after `from` whose face differs from `face`, near the
// estimate `guess`; kRandomUnits when there is none. Galloping from the
// guess keeps this right even where the estimate is off.
std::uint32_t endOfFace(std::uint32_t from, float face, float sides, double guess) {
  auto same = [&](std::uint32_t m) { return sameValue(dieFace(m, sides), face); };
  std::uint64_t g = guess <= from + 1.0     ? from + 1
                    : guess >= kRandomUnits ? kRandomUnits
                                            : static_cast<std::uint64_t>(guess);
  // known: a unit that shows `face`; beyond: one that does not (or the end).
  std::uint64_t known, beyond;
  if (g < kRandomUnits && same(static_cast<std::uint32_t>(g))) {
    known = g;
    std::uint64_t step = 1;
    for (;;) {
      const std::uint64_t next = known + step;
      if (next >= kRandomUnits) {
        beyond = kRandomUnits;
        break;
      }
      if (!same(static_cast<std::uint32_t>(next))) {
        beyond = next;
        break;
      }
      known = next;
      step *= 2;
    }
  } else {
    beyond = g;
    std::uint64_t step = 1;
    for (;;) {
      if (beyond - from <= step) {
        known = from;
        break;
      }
      const std::uint64_t next = beyond - step;
      if (same(static_cast<std::uint32_t>(next))) {
        known = next;
        break;
      }
      beyond = next;
      step *= 2;
    }
  }
  while (beyond - known > 1) {
    const std::uint64_t mid = known + (beyond - known) / 2;
    if (same(static_cast<std::uint32_t>(mid)))
      known = mid;
    else
      beyond = mid;
  }
  return static_cast<std::uint32_t>(beyond);
}

}  // namespace

std::vector<std::pair<float, std::uint32_t>> dieFaceCounts(float sides) {
  std::vector<std::pair<float, std::uint32_t>> faces;
  std::uint32_t m = 0;
  while (m < kRandomUnits) {
    const float face = dieFace(m, sides);
    // r x sides reaches the next whole number near m' = (floor + 1) x 2^24 /
    // sides for positive sides, and leaves the current one near
    // floor x 2^24 / sides for negative sides.
    const double floorValue = static_cast<double>(face) - 1;
    double guess = kRandomUnits;
    if (sides > 0)
      guess = std::ceil((floorValue + 1) * kRandomUnits / static_cast<double>(sides));
    else if (sides < 0)
      guess = std::floor(floorValue * kRandomUnits / static_cast<double>(sides)) + 1;
    const std::uint32_t end = endOfFace(m, face, sides, guess);
    faces.emplace_back(face, end - m);
    checkSupport(faces.size());
    m = end;
  }
  std::sort(faces.begin(), faces.end(),
            [](const auto& a, const auto& b) { return valueLess(a.first, b.first); });
  // Faces beyond 2^24 can round together after the + 1.
  std::vector<std::pair<float, std::uint32_t>> merged;
  for (const auto& f : faces) {
    if (!merged.empty() && sameValue(merged.back().first, f.first))
      merged.back().second += f.second;
    else
      merged.push_back(f);
  }
  return merged;
}

Pmf dieFaces(float sides) {
  Pmf pmf;
  for (const auto& [face, count] : dieFaceCounts(sides)) {
    pmf.value.push_back(face + 0.0f);
    pmf.prob.push_back(static_cast<double>(count) / kRandomUnits);
  }
  return pmf;
}

Pmf diceSum(float count, float sides, WorkBudget* budget) {
  const int dice = loopCount(count);
  if (dice == 0) return pointPmf(0);
  return repeatedSum(dieFaces(sides), dice, budget);
}

}  // namespace bestiaron::stats
