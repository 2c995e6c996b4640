// The one random source of the program and the dice roll. std::mt19937's
// output is fixed by the standard; the conversion to [0, 1) is ours, so the
// same seed gives the same creatures with every compiler and library.
#pragma once

#include <cstdint>
#include <random>

namespace bestiaron {

// randomUnit is virtual so that tests can script the values dice see.
class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed) : engine_(seed) {}
  virtual ~RandomSource() = default;

  // 0 <= r < 1: the top 24 bits of one engine output, times 2^-24. Every
  // such value is exact in a float, so r never rounds up to 1.
  virtual float randomUnit() {
    ++drawn_;
    return static_cast<float>(engine_() >> 8) * 0x1.0p-24f;
  }

  // How many values this source has handed out (skipped ones included):
  // with the seed, the place in the sequence where an individual began.
  std::uint64_t drawn() const { return drawn_; }

  // Throws away the next n values, as n calls of randomUnit would.
  void skip(std::uint64_t n) {
    engine_.discard(n);
    drawn_ += n;
  }

 private:
  // std::mt19937's parameters on 32-bit words: the same sequence as
  // std::mt19937 (whose words are uint_fast32_t, 64 bits on x86-64) at about
  // twice the speed.
  using Engine =
      std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0dfU, 11, 0xffffffffU, 7,
                                   0x9d2c5680U, 15, 0xefc60000U, 18, 1812433253U>;
  Engine engine_;
  std::uint64_t drawn_ = 0;
};

// addend + the sum of `count` dice of `sides`: one randomUnit per die, none
// for a count below 1. Not rounded.
float rollDice(RandomSource& random, float count, float sides, float addend);

}  // namespace bestiaron
