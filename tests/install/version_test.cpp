// --version: the name and the version of project() in CMake, once, on
// standard output.
#include <gtest/gtest.h>

#include "bestiaron_version.h"
#include "support/creature_fixture.h"

namespace bestiaron {
namespace {

TEST(Version, PrintsTheProgramAndItsVersion) {
  const auto run = testing::runBestiaron({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("bestiaron ") + BESTIARON_VERSION + "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_STRNE(BESTIARON_VERSION, "");
  // It belongs to the program, not to a command.
  EXPECT_EQ(testing::runBestiaron({"roll", "--version"}).status, 2);
}

}  // namespace
}  // namespace bestiaron
