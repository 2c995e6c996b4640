// A random source that hands out given values, so that a test can choose
// what every die shows and count how many values were drawn.
#pragma once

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

  float randomUnit() override {
    if (next_ >= values_.size()) throw std::logic_error("scripted random values used up");
    return values_[next_++];
  }

  std::size_t drawn() const { return next_; }
  std::size_t left() const { return values_.size() - next_; }

 private:
  std::vector<float> values_;
  std::size_t next_ = 0;
};

}  // namespace bestiaron::testing
