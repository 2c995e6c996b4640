// The random source's count of values handed out, and skipping ahead: a
// skipped source goes on exactly where one that drew the values would.
#include "dice/random_source.h"

#include <gtest/gtest.h>

namespace bestiaron {
namespace {

TEST(RandomSource, CountsValuesAndSkipsToTheSamePlace) {
  RandomSource drawn(1234);
  for (int i = 0; i < 700; ++i) drawn.randomUnit();  // past one refill of the engine's state
  EXPECT_EQ(drawn.drawn(), 700u);
  RandomSource skipped(1234);
  skipped.skip(700);
  EXPECT_EQ(skipped.drawn(), 700u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(skipped.randomUnit(), drawn.randomUnit());
  EXPECT_EQ(skipped.drawn(), 710u);
  RandomSource none(1234);
  none.skip(0);
  EXPECT_EQ(none.randomUnit(), RandomSource(1234).randomUnit());
}

}  // namespace
}  // namespace bestiaron
