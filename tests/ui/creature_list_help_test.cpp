// The creature list's help lines, in the bytes the screen shows them.
#include <gtest/gtest.h>

#include "ui/screens/creature_list.h"

namespace bestiaron {
namespace {

TEST(CreatureListHelp, ThreeLinesUnderAnEmptyFirstRow) {
  const auto& help = creatureListHelp();
  EXPECT_TRUE(help[0].empty());
  EXPECT_EQ(help[1].size(), 72u);
  EXPECT_EQ(help[2].size(), 66u);
  EXPECT_EQ(help[3].size(), 30u);
}

}  // namespace
}  // namespace bestiaron
