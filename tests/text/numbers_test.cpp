// intFloor and roundHalfEven, written out for speed, are std::floor and
// std::nearbyint bit for bit: on a sweep through every kind of float and next
// to every whole and half number where the two could part.
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace bestiaron {
namespace {

std::vector<float> hardValues() {
  std::vector<float> v = {0.0f,
                          -0.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(),
                          -std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest()};
  auto around = [&v](float x) {
    v.push_back(x);
    v.push_back(std::nextafter(x, -INFINITY));
    v.push_back(std::nextafter(x, INFINITY));
  };
  for (int k = -400; k <= 400; ++k) {
    around(static_cast<float>(k));
    around(static_cast<float>(k) + 0.5f);
  }
  for (float big : {0x1.0p22f, 0x1.0p23f, 0x1.0p24f, 0x1.0p31f, 0x1.0p32f}) {
    for (float x : {big, big + 0.5f, big - 0.5f, big + 1, big - 1}) {
      around(x);
      around(-x);
    }
  }
  return v;
}

void expectSame(float v) {
  ASSERT_EQ(std::bit_cast<std::uint32_t>(intFloor(v)), std::bit_cast<std::uint32_t>(std::floor(v)))
      << "floor of " << v;
  ASSERT_EQ(std::bit_cast<std::uint32_t>(roundHalfEven(v)),
            std::bit_cast<std::uint32_t>(std::nearbyint(v)))
      << "rounding of " << v;
}

TEST(Roundings, SameBitsAsTheLibraryNextToEveryWholeAndHalfNumber) {
  for (float v : hardValues()) expectSame(v);
}

// A signalling NaN (exponent all ones, top fraction bit clear, fraction not
// zero): no arithmetic and no number read from a file gives one, and the
// library itself quiets it in one build and not in another.
bool signallingNaN(std::uint32_t bits) {
  return (bits & 0x7fc00000u) == 0x7f800000u && (bits & 0x003fffffu) != 0;
}

TEST(Roundings, SameBitsAsTheLibraryOnASweepOfAllFloats) {
  // Every 251st bit pattern: every exponent, both signs, quiet NaNs included.
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 251)
    if (!signallingNaN(static_cast<std::uint32_t>(bits)))
      expectSame(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

}  // namespace
}  // namespace bestiaron
