// The generation floor: one individual of the benchmark template by hand.
#include "generation_floor.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "chaos/chaos_table.h"
#include "generation/generate.h"
#include "text/numbers.h"

namespace bestiaron::bench {

namespace {

// r * sides is at least 0 and below 2^24 here, where truncation is the floor.
inline int die(float r, float sides) { return static_cast<int>(r * sides) + 1; }

}  // namespace

GenerationFloor::GenerationFloor(const BuiltInTables& tables) {
  const ChaosLines& lines = chaosLines();
  const auto& table = chaosTable();
  // Results start at 1 because die() never gives 0, so the drawn result indexes row_ directly and
  // entry 0 stays zeroed.
  for (int result = 1; result <= 100; ++result) {
    const int index = lines.rowIndexOf(result);
    const PreparedChaosRow& p = lines.row(index);
    Row& row = row_[static_cast<std::size_t>(result)];
    row.effect = static_cast<int>(table[static_cast<std::size_t>(index)].effect);
    row.bonusIndex = p.bonusIndex;
    row.fixedBonus = p.fixedBonus;
    row.rolls = p.rollCount;
    row.count = p.count;
    row.sides = p.sides;
    row.scale0 = p.scale[0];
    // Taking base off once here lets rollChaos add the raw dice sums: with a span of 6, sums 2 and
    // 3 land 2 * 6 + 3 = 15 lines past lineBase.
    row.lineBase = p.firstLine - p.base;
    row.span = p.span;
  }
  // Body type 1, seven locations.
  for (int r = 0; r < 7; ++r)
    negativeShare_[static_cast<std::size_t>(r)] =
        negativeShareOf(static_cast<float>(tables.hitLocation[1][r + 1].shareClass[0] - '0'));
}

// Rolls one chaos result and calls itself for the results that bring a second line. The caller
// must clear chaosBonus and chaosTwoLines first, since this adds to the one and picks its die by
// the other.
void GenerationFloor::rollChaos(RandomSource& random, FloorIndividual& out) const {
  // Once a second line is under way the die has 95 sides, which shuts out results 96 to 100.
  const float sides = out.chaosTwoLines == 1 ? 95.0f : 100.0f;
  const Row& row = row_[static_cast<std::size_t>(die(random.randomUnit(), sides))];
  int sum[2] = {0, 0};
  for (int k = 0; k < row.rolls; ++k)
    for (int d = 0; d < row.count[static_cast<std::size_t>(k)]; ++d)
      sum[k] += die(random.randomUnit(), row.sides[static_cast<std::size_t>(k)]);
  const int line = row.lineBase + sum[0] * row.span + sum[1];
  switch (row.effect) {
    case 0:
      // Added, not assigned, so two results that raise the same characteristic both count. Only
      // the first sum scales the bonus; the second just helps to pick the line.
      out.chaosBonus[static_cast<std::size_t>(row.bonusIndex)] +=
          static_cast<float>(row.fixedBonus + row.scale0 * sum[0]);
      out.chaosLine1 = line;
      break;
    case 1:
      out.chaosLine1 = line;
      break;
    case 2:
      out.chaosLine2 = line;
      out.chaosTwoLines = 1;
      rollChaos(random, out);
      // The nested roll left its line in chaosLine1; the swap puts this result's own line first
      // and the nested one second.
      std::swap(out.chaosLine1, out.chaosLine2);
      break;
    default:
      out.chaosTwoLines = 1;
      rollChaos(random, out);
      // Saved before the next roll overwrites chaosLine1, so the first of the two rolls ends up as
      // the second line.
      out.chaosLine2 = out.chaosLine1;
      rollChaos(random, out);
      break;
  }
}

void GenerationFloor::individual(RandomSource& random, FloorIndividual& out) const {
  out.chaosBonus.fill(0);
  out.chaosTwoLines = 0;
  // Chaos must draw before the characteristics: it uses a varying number of random values, and its
  // bonuses go into the sums below.
  rollChaos(random, out);
  const auto& bonus = out.chaosBonus;

  // 3D6 each, SIZ 2D6 + 6: twenty values in one piece.
  const float* r = random.take(20);
  const auto d3 = [r](int at) {
    return static_cast<float>(die(r[at], 6) + die(r[at + 1], 6) + die(r[at + 2], 6));
  };
  // The order is STR, CON, SIZ, INT, POW, DEX, APP; v[n] takes bonus[n + 1].
  auto& v = out.value;
  v[0] = (0 + d3(0)) + bonus[1];
  v[1] = (0 + d3(3)) + bonus[2];
  // Only two dice here, so the next characteristic starts at r[8], and the last one ends at r[19].
  v[2] = (6 + static_cast<float>(die(r[6], 6) + die(r[7], 6))) + bonus[3];
  v[3] = (0 + d3(8)) + bonus[4];
  v[4] = (0 + d3(11)) + bonus[5];
  v[5] = (0 + d3(14)) + bonus[6];
  v[6] = (0 + d3(17)) + bonus[7];

  out.magicPoints = v[4];
  out.fatiguePoints = v[0] + v[1];
  const float hp = roundHalfEven((v[1] + v[2]) / 2);
  out.hitPoints = hp;
  setCommonDamageBonusText(v[0] + v[2], out.damageBonus);
  out.dexStrikeRank = static_cast<float>(strikeRankStep(v[5]));
  out.baseStrikeRank = static_cast<float>(strikeRankStep(v[2]) - 1) + out.dexStrikeRank;

  // The shares are negative, so the floor rounds away from zero: 10 hit points at a share of -0.25
  // give -2.5, then -3, stored as 3.
  for (int k = 0; k < 7; ++k)
    out.locationHp[static_cast<std::size_t>(k)] =
        std::fabs(intFloor(hp * negativeShare_[static_cast<std::size_t>(k)]));

  // Half the distance from 9, rounded down and capped at 10 but with no lower limit: 13 gives 2, 8
  // gives -1, and 29 or more gives 10.
  const auto secondary = [](float c) {
    const float s = intFloor(c * 0.5f - 4.5f);
    return s >= 10 ? 10.0f : s;
  };
  const float strS = secondary(v[0]), conS = secondary(v[1]), powS = secondary(v[4]);
  const float dexS = secondary(v[5]), appS = secondary(v[6]);
  const float sizP = v[2] - 10, intP = v[3] - 10, powP = v[4] - 10, dexP = v[5] - 10;
  auto& m = out.modifier;
  m = {strS - sizP + dexP, intP + powS + appS, intP, intP + powP + dexS, intP + dexP + strS,
       intP + powS + conS, dexP - sizP - powP};
  // Skills 1-7 category 1, 8-12 2, 13-24 3, 25-28 4, 29-32 5, 33-34 6.
  float* base = out.skillBase.data();
  // The fills below cover 1 to 34, so these two ends are cleared by hand and a reused individual
  // keeps no old value.
  base[0] = 0;
  base[35] = 0;
  const auto fill = [base](int first, int last, float value) {
    for (int i = first; i <= last; ++i) base[i] = value;
  };
  fill(1, 7, m[0]);
  fill(8, 12, m[1]);
  fill(13, 24, m[2]);
  fill(25, 28, m[3]);
  fill(29, 32, m[4]);
  fill(33, 34, m[5]);
  // Skills 3, 9, 15, 21 and 27 at 20 %: categories 1, 2, 3, 3, 4.
  out.skill = {m[0] + 20, m[1] + 20, m[2] + 20, m[2] + 20, m[3] + 20};
}

}  // namespace bestiaron::bench
