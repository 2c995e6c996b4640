// Generation as it was first written, kept unchanged as the reference that
// the fast generation is compared with: a random source that takes one word
// of std::mersenne_twister_engine per value, rollDice, the chaos roll and
// generateCreature, each in the plainest form. Only tests use it.
#pragma once

#include <cstdint>
#include <random>

#include "chaos/chaos_state.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron::reference {

class ReferenceRandom {
 public:
  explicit ReferenceRandom(std::uint32_t seed) : engine_(seed) {}

  float randomUnit() {
    ++drawn_;
    return static_cast<float>(engine_() >> 8) * 0x1.0p-24f;
  }
  std::uint64_t drawn() const { return drawn_; }
  void skip(std::uint64_t n) {
    engine_.discard(n);
    drawn_ += n;
  }

 private:
  using Engine =
      std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0dfU, 11, 0xffffffffU, 7,
                                   0x9d2c5680U, 15, 0xefc60000U, 18, 1812433253U>;
  Engine engine_;
  std::uint64_t drawn_ = 0;
};

float rollDice(ReferenceRandom& random, float count, float sides, float addend);

void rollChaosFeature(ChaosState& chaos, ReferenceRandom& random);

void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      ReferenceRandom& random, ChaosState& chaos, GeneratedCreature& out);

}  // namespace bestiaron::reference
