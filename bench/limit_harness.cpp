// The limit harness: one individual of the benchmark template by hand.
#include "limit_harness.h"

#include <cmath>

#include "chaos/chaos_table.h"

namespace bestiaron::bench {

namespace {

// r * sides is at least 0 and below 2^24 here, where truncation is the floor.
inline int die(RandomSource& random, float sides) {
  return static_cast<int>(random.randomUnit() * sides) + 1;
}

// The floor of a value well inside the range of int.
inline float floorSmall(float v) {
  // The cast truncates towards zero, so a negative fraction lands too high: -3.96 gives -3, and
  // one less is the floor, -4.
  const float t = static_cast<float>(static_cast<int>(v));
  return t > v ? t - 1 : t;
}

}  // namespace

LimitHarness::LimitHarness(const BuiltInTables& tables) {
  for (const ChaosRow& r : chaosTable()) {
    // Each table row is copied to every result it covers, so a roll finds its row by a single
    // index.
    for (int result = r.low; result <= r.high; ++result) {
      Row& row = row_[result];
      row.effect = static_cast<int>(r.effect);
      row.bonusIndex = r.bonusIndex;
      row.fixedBonus = r.fixedBonus;
      row.rolls = r.rollCount;
      for (int k = 0; k < 2; ++k) {
        row.count[k] = r.dice[k].count;
        row.sides[k] = r.dice[k].sides;
        row.scale[k] = r.dice[k].scale;
      }
    }
  }
  const float share[] = {0, -0.4f, -0.33f, -0.25f, -0.16f};
  for (int r = 0; r < 7; ++r)
    negativeShare_[r] = share[tables.hitLocation[1][r + 1].shareClass[0] - '0'];
}

void LimitHarness::individual(RandomSource& random, LimitIndividual& out) const {
  // The chaos rolls: one 1D100, then one 1D95 for each nested roll.
  std::array<float, 8> bonus{};
  float sides = 100;
  // A nested roll adds to pending before the loop takes one off: effect 2 leads to one more roll,
  // effect 3 to two. From then on the die has 95 sides, so results 96 to 100 cannot recur.
  for (int pending = 1; pending > 0; --pending) {
    const Row& row = row_[die(random, sides)];
    std::array<int, 2> value{};
    // Both values are rolled although only the first enters a bonus, since each die must advance
    // the random source.
    for (int k = 0; k < row.rolls; ++k) {
      int sum = 0;
      for (int d = 0; d < row.count[k]; ++d) sum += die(random, static_cast<float>(row.sides[k]));
      value[k] = row.scale[k] * sum;
    }
    if (row.effect == 0) bonus[row.bonusIndex] += static_cast<float>(row.fixedBonus + value[0]);
    if (row.effect >= 2) {
      pending += row.effect - 1;
      sides = 95;
    }
  }
  out.chaosBonus = bonus;

  // 3D6 each, SIZ 2D6 + 6.
  auto& v = out.value;
  for (int i = 0; i < 7; ++i) {
    const int dice = i == 2 ? 2 : 3;
    int sum = 0;
    for (int d = 0; d < dice; ++d) sum += die(random, 6);
    const float total = (i == 2 ? 6.0f : 0.0f) + static_cast<float>(sum);
    // Bonus slots are one ahead of the characteristics: slot 1 belongs to v[0].
    v[i] = total + bonus[i + 1];
  }

  out.magicPoints = v[4];
  out.fatiguePoints = v[0] + v[1];
  const float half = (v[1] + v[2]) / 2;
  // Floats of 2^23 and above have no fraction bits, so adding and subtracting it rounds to the
  // nearest integer, ties to even: 10.5 gives 10, 11.5 gives 12.
  const float hp = std::copysign((std::fabs(half) + 0x1.0p23f) - 0x1.0p23f, half);
  out.hitPoints = hp;
  const float sum = v[0] + v[2];
  out.damageBonusRow = sum < 13 ? 0 : sum < 25 ? 1 : sum < 33 ? 2 : sum < 41 ? 3 : 4;
  auto step = [](float c) { return c <= 9 ? 4 : c <= 15 ? 3 : c <= 19 ? 2 : 1; };
  out.dexStrikeRank = static_cast<float>(step(v[5]));
  out.baseStrikeRank = static_cast<float>(step(v[2]) - 1) + out.dexStrikeRank;

  // The shares are negative, so the floor rounds the size up: 12 hit points at -0.33 give -3.96,
  // then -4, stored as 4.
  for (int r = 0; r < 7; ++r) out.locationHp[r] = std::fabs(floorSmall(hp * negativeShare_[r]));

  std::array<float, 7> primary, secondary;
  for (int k = 0; k < 7; ++k) {
    primary[k] = v[k] - 10;
    // Half of what exceeds 9, rounded down and capped at 10: 12 gives 1, 8 gives -1, 29 or more
    // gives 10.
    const float s = floorSmall(v[k] * 0.5f - 4.5f);
    secondary[k] = s >= 10 ? 10.0f : s;
  }
  auto& m = out.modifier;
  m[1] = secondary[0] - primary[2] + primary[5];
  m[2] = primary[3] + secondary[4] + secondary[6];
  m[3] = primary[3];
  m[4] = primary[3] + primary[4] + secondary[5];
  m[5] = primary[3] + primary[5] + secondary[0];
  m[6] = primary[3] + secondary[4] + secondary[1];
  m[7] = primary[5] - primary[2] - primary[4];
  // Skills 3, 9, 15, 21 and 27 at 20 %: categories 1, 2, 3, 3, 4.
  const int category[] = {1, 2, 3, 3, 4};
  for (int i = 0; i < 5; ++i) out.skill[i] = m[category[i]] + 20;
}

}  // namespace bestiaron::bench
