// The least work one individual of the benchmark template can take: the same
// random values drawn through the same source and the same float operations
// (dice, chaos bonuses, derived values, location shares, category modifiers,
// skills), written out inline for that one template, without texts. The
// generation benchmarks are measured against it.
#pragma once

#include <array>

#include "dice/random_source.h"
#include "library/builtin_tables.h"

namespace bestiaron::bench {

struct LimitIndividual {
  std::array<float, 7> value{};
  float magicPoints = 0, fatiguePoints = 0, hitPoints = 0, dexStrikeRank = 0, baseStrikeRank = 0;
  int damageBonusRow = 0;
  std::array<float, 7> locationHp{};
  std::array<float, 8> modifier{};
  std::array<float, 5> skill{};
  std::array<float, 8> chaosBonus{};
};

class LimitHarness {
 public:
  explicit LimitHarness(const BuiltInTables& tables);
  void individual(RandomSource& random, LimitIndividual& out) const;

 private:
  // What a chaos result does, by result 1 to 100.
  struct Row {
    int effect;  // 0 bonus, 1 text, 2 doubling, 3 roll twice
    int bonusIndex;
    int fixedBonus;
    int rolls;
    std::array<int, 2> count, sides, scale;
  };
  std::array<Row, 101> row_{};
  std::array<float, 7> negativeShare_{};
};

}  // namespace bestiaron::bench
