// The floor of generation: every value generateCreature gives an individual
// of the benchmark template, bit for bit, worked out by a kernel written for
// that one template (its dice, body and skills as constants) with nothing
// but the work itself: the same random values drawn in the same order, the
// same float operations, the chaos lines by their index. The generation
// benchmarks print their cost beside it; a test holds its values equal to
// generateCreature's.
#pragma once

#include <array>
#include <string>

#include "chaos/chaos_lines.h"
#include "dice/random_source.h"
#include "library/builtin_tables.h"

namespace bestiaron::bench {

struct FloorIndividual {
  std::array<float, 7> value{};  // STR..APP, chaos bonuses included
  float magicPoints = 0, fatiguePoints = 0, hitPoints = 0, dexStrikeRank = 0, baseStrikeRank = 0;
  std::string damageBonus;
  std::array<float, 7> locationHp{};
  std::array<float, 7> modifier{};  // the categories 1 to 7 at 0 to 6
  std::array<float, 36> skillBase{};
  std::array<float, 5> skill{};
  std::array<float, 8> chaosBonus{};
  float chaosTwoLines = 0;
  int chaosLine1 = -1;
  int chaosLine2 = -1;  // meaningful only when chaosTwoLines is 1
};

class GenerationFloor {
 public:
  explicit GenerationFloor(const BuiltInTables& tables);
  void individual(RandomSource& random, FloorIndividual& out) const;

 private:
  // What a chaos result does, by result 1 to 100.
  struct Row {
    int effect;  // 0 bonus, 1 text, 2 doubling, 3 roll twice
    int bonusIndex;
    int fixedBonus;
    int rolls;
    std::array<int, 2> count;
    std::array<float, 2> sides;
    int scale0;
    int lineBase;  // the line of sums s0, s1 is lineBase + s0 * span + s1
    int span;
  };
  void rollChaos(RandomSource& random, FloorIndividual& out) const;

  std::array<Row, 101> row_{};
  std::array<float, 7> negativeShare_{};
};

}  // namespace bestiaron::bench
