// Bounds of an individual's values, by interval arithmetic over the
// template's dice. They may be wider than what can really come up, never
// narrower.
#include "report/render/roster_bounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chaos/chaos_table.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

ValueRange exactly(double v) { return {v, v, isWhole(v)}; }

ValueRange operator+(const ValueRange& a, const ValueRange& b) {
  return {a.low + b.low, a.high + b.high, a.whole && b.whole};
}

ValueRange operator-(const ValueRange& a, const ValueRange& b) {
  return {a.low - b.high, a.high - b.low, a.whole && b.whole};
}

ValueRange scaled(const ValueRange& a, double m) {
  const double x = a.low * m, y = a.high * m;
  return {std::min(x, y), std::max(x, y), a.whole && isWhole(m)};
}

ValueRange floored(const ValueRange& a) { return {std::floor(a.low), std::floor(a.high), true}; }

// The most each chaosBonus entry can be raised: two rows of its kind at
// their highest (a roll twice; a doubling adds no raise of its own).
std::array<double, 8> highestRaises() {
  std::array<double, 8> raise{};
  for (const ChaosRow& row : chaosTable()) {
    if (row.effect != ChaosEffect::Bonus) continue;
    const double top = row.fixedBonus + static_cast<double>(row.dice[0].count) * row.dice[0].sides *
                                            row.dice[0].scale;
    auto& r = raise[static_cast<std::size_t>(row.bonusIndex)];
    r = std::max(r, 2 * top);
  }
  return raise;
}

// One characteristic: multiplier x (addend + the dice) + its chaos raise.
ValueRange characteristic(const std::array<float, 4>& dice, double raise) {
  const double count = loopCount(dice[0]);
  const double sides = dice[1];
  // A die shows INT(r x sides) + 1 for 0 <= r < 1.
  double lowFace = 1, highFace = 1;
  if (sides > 0) highFace = isWhole(sides) ? sides : std::floor(sides) + 1;
  if (sides < 0) lowFace = std::floor(sides) + 1;
  const ValueRange total = exactly(dice[2]) + ValueRange{count * lowFace, count * highFace, true};
  return scaled(total, dice[3]) + ValueRange{0, raise, true};
}

// A characteristic's secondary influence: INT(v / 2 - 4.5), at most 10.
ValueRange secondary(const ValueRange& v) {
  ValueRange r = floored(ValueRange{v.low / 2 - 4.5, v.high / 2 - 4.5, true});
  r.low = std::min(r.low, 10.0);
  r.high = std::min(r.high, 10.0);
  return r;
}

int integerWidth(double v) {
  return static_cast<int>(std::to_string(static_cast<long long>(v)).size());
}

}  // namespace

int numberWidth(const ValueRange& range) {
  // From 9e15 on a value is written with an exponent.
  if (!(std::fabs(range.low) < 9e15 && std::fabs(range.high) < 9e15)) return 0;
  const int width = std::max(integerWidth(range.low), integerWidth(range.high));
  if (range.whole) return width;
  // A fraction such as 12.5; longer ones stretch their line.
  return width + 2 + (range.low < 0 && range.low > -1);
}

KindValueRanges kindValueRanges(const KindReport& kind) {
  const CreatureTemplate& t = *kind.creatureTemplate;
  static const std::array<double, 8> kRaises = highestRaises();
  KindValueRanges r;
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    r.characteristics[i] = characteristic(t.abilityDice[i], kind.chaosRoll ? kRaises[i + 1] : 0);
  const auto& c = r.characteristics;
  enum { kStr, kCon, kSiz, kInt, kPow, kDex };
  r.magicPoints = c[kPow];
  r.fatiguePoints = c[kStr] + c[kCon];
  const ValueRange half = scaled(c[kCon] + c[kSiz], 0.5);
  r.hitPoints = {std::floor(half.low), std::ceil(half.high), true};
  r.dexStrikeRank = {0, 4, true};
  const ValueRange baseStrikeRank{-1, 7, true};

  // A location takes at most 0.4 of the hit points, rounded away from 0.
  const double most = std::ceil(0.4 * std::max(std::fabs(r.hitPoints.low), r.hitPoints.high));
  const double armourRaise = kind.chaosRoll ? kRaises[0] : 0;
  for (std::size_t k = 0; k < kind.locations.size(); ++k) {
    r.locationArmour.push_back(exactly(t.locationArmour[k]) + ValueRange{0, armourRaise, true});
    r.locationHitPoints.push_back({0, most, true});
  }

  // The modifiers of attack (manipulation) and parry (agility).
  const ValueRange ten = exactly(10);
  const ValueRange manipulation = (c[kInt] - ten) + (c[kDex] - ten) + secondary(c[kStr]);
  const ValueRange agility = secondary(c[kStr]) - (c[kSiz] - ten) + (c[kDex] - ten);
  for (std::size_t k = 0; k < kind.weapons.size(); ++k) {
    const WeaponRow& w = t.weapons[k];
    const double s = w.weaponStrikeRank;
    r.weaponStrikeRank.push_back(s == -1   ? r.dexStrikeRank
                                 : s == -2 ? exactly(10)
                                 : s == -3 ? exactly(0)
                                           : exactly(s) + baseStrikeRank);
    r.weaponAttack.push_back(w.weaponAttack == -1 ? exactly(0)
                                                  : exactly(w.weaponAttack) + manipulation);
    r.weaponParry.push_back(w.weaponParry == -1 ? exactly(0) : exactly(w.weaponParry) + agility);
  }

  // A skill takes its category's modifier: at most two primary influences
  // added, two secondary ones and two primary ones taken away, whichever
  // the category is.
  ValueRange primary = c[0] - ten;
  for (const ValueRange& v : c) {
    primary.low = std::min(primary.low, v.low - 10);
    primary.high = std::max(primary.high, v.high - 10);
  }
  const ValueRange secondaryInfluence{-5, 10, true};
  const ValueRange modifier =
      scaled(primary, 2) + scaled(secondaryInfluence, 2) - scaled(primary, 2);
  for (std::size_t k = 0; k < kind.skills.size(); ++k)
    r.skillValues.push_back(exactly(t.skills[k].skillPercent) + modifier);
  return r;
}

}  // namespace bestiaron
