// The one random source of the program and the dice roll. The values are
// std::mt19937's words, whose sequence the standard fixes, with our own
// conversion to [0, 1), so the same seed gives the same creatures with every
// compiler and library.
#pragma once

#include <array>
#include <cstdint>

#include "text/numbers.h"

namespace bestiaron {

// The Mersenne Twister makes its values 624 at a time; so does this source,
// and a draw is then one load from the block. Tests replace the values by
// overriding refill (and stepOver), never the draw itself.
class RandomSource {
 public:
  static constexpr std::uint32_t kBlock = 624;

  explicit RandomSource(std::uint32_t seed);
  virtual ~RandomSource() = default;
  RandomSource(const RandomSource&) = default;
  RandomSource& operator=(const RandomSource&) = default;

  // 0 <= r < 1: the top 24 bits of one engine output, times 2^-24. Every
  // such value is exact in a float, so r never rounds up to 1.
  float randomUnit() {
    if (next_ == end_) [[unlikely]]
      makeRoom(1);
    return unit_[next_++];
  }

  // Values a reader of take's pointer may read past the n it took: they are
  // finite, from 0 up to below 1 (values of the source, already handed out
  // or not, or zeros), and a reader must not let them count (generation
  // multiplies them by 0 so that a short run of dice is straight code).
  static constexpr std::uint32_t kReadAhead = 3;

  // The next n values at once (n from 1 to kBlock), as n calls of randomUnit
  // would give them; the pointer is good until the next draw, for the n
  // values and the kReadAhead behind them.
  const float* take(std::uint32_t n) {
    if (end_ - next_ < n) [[unlikely]]
      makeRoom(n);
    const float* values = unit_.data() + next_;
    next_ += n;
    return values;
  }

  // How many values this source has handed out (skipped ones included):
  // with the seed, the place in the sequence where an individual began.
  std::uint64_t drawn() const { return made_ - (end_ - next_); }

  // Throws away the next n values, as n calls of randomUnit would; whole
  // blocks are stepped over without making their values.
  void skip(std::uint64_t n);

 protected:
  // Writes the next values to `out`, which has room for kBlock, and returns
  // how many it wrote (at least one). They must be finite: values written
  // stay behind what later takes hand out, where kReadAhead lets them be read.
  virtual std::uint32_t refill(float* out);
  // Steps over at most n values without making them and returns how many.
  virtual std::uint64_t stepOver(std::uint64_t n);

 private:
  // Keeps the values not yet handed out and makes more behind them until
  // there are at least n.
  void makeRoom(std::uint32_t n);

  std::array<std::uint32_t, kBlock> state_;
  // Values made and not yet handed out: unit_[next_] to unit_[end_ - 1].
  // Room for one block behind the fewer than kBlock values a take keeps,
  // and for the read-ahead behind both.
  std::array<float, 2 * kBlock + kReadAhead> unit_{};
  std::uint32_t next_ = 0;
  std::uint32_t end_ = 0;
  std::uint64_t made_ = 0;  // values made or stepped over
};

// The face a value r gives a die of `sides`: INT(r x sides) + 1, the
// product in single precision. r is at most 1 - 2^-24, and the float product
// of that and a whole s always rounds to below s (the distance s x 2^-24 is
// at least half a step of the floats near s), so a die never shows s + 1.
inline float dieFace(float r, float sides) { return intFloor(r * sides) + 1; }

// The same as an int, for sides from 0 up to below 2^31: r x sides is then
// at least 0 and within int, where conversion toward zero is the floor.
inline int wholeDieFace(float r, float sides) { return static_cast<int>(r * sides) + 1; }

// addend + the sum of `count` dice of `sides`: one randomUnit per die, none
// for a count below 1. Not rounded.
inline float rollDice(RandomSource& random, float count, float sides, float addend) {
  // The count is taken once; a whole loop counter keeps a fractional count
  // from adding a die.
  const int dice = loopCount(count);
  float sum = 0;
  for (int k = 1; k <= dice; ++k) sum += dieFace(random.randomUnit(), sides);
  return addend + sum;
}

// One die of sides from 0 up to below 2^31, as rollDice throws it.
inline int rollFace(RandomSource& random, float sides) {
  return wholeDieFace(random.randomUnit(), sides);
}

}  // namespace bestiaron
