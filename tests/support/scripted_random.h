// A random source that hands out given values, so that a test can choose
// what every die shows and count how many values were drawn.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "dice/random_source.h"

namespace bestiaron::testing {

// The r that makes a die of `sides` show `face`: the middle of its interval.
inline float faceValue(int face, int sides) {
  return (static_cast<float>(face) - 0.5f) / static_cast<float>(sides);
}

class ScriptedRandom : public RandomSource {
 public:
  ScriptedRandom() : RandomSource(0) {}
  explicit ScriptedRandom(std::vector<float> values)
      : RandomSource(0), values_(std::move(values)) {}

  // Appends the values that make dice show these faces.
  ScriptedRandom& faces(int sides, std::initializer_list<int> shown) {
    for (int f : shown) values_.push_back(faceValue(f, sides));
    return *this;
  }

  std::size_t left() const { return values_.size() - drawn(); }

 protected:
  std::uint32_t refill(float* out) override {
    if (given_ >= values_.size()) throw std::logic_error("scripted random values used up");
    const std::size_t count = std::min<std::size_t>(values_.size() - given_, kBlock);
    std::copy_n(values_.begin() + static_cast<std::ptrdiff_t>(given_), count, out);
    given_ += count;
    return static_cast<std::uint32_t>(count);
  }

  // Skipped values are drawn one by one.
  std::uint64_t stepOver(std::uint64_t) override { return 0; }

 private:
  std::vector<float> values_;
  std::size_t given_ = 0;  // values copied into the block so far
};

}  // namespace bestiaron::testing
