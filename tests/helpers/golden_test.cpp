// The golden-file helper itself: a match passes, a difference and a missing
// file fail with a message that says what to do.
#include "support/golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace bestiaron {
namespace {

using test_support::expectGolden;

class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    // While golden files are being rewritten these checks would write them.
    const char* v = std::getenv("BESTIARON_UPDATE_GOLDEN");
    if (v != nullptr && std::string(v) == "1") GTEST_SKIP();
  }
};

TEST_F(Golden, MatchesDiffersAndMissing) {
  expectGolden("support/golden_sample", "one\ntwo\n");
  EXPECT_NONFATAL_FAILURE(expectGolden("support/golden_sample", "one\nTWO\n"),
                          "first difference at line 2:\n  expected: \"two\"\n  actual:   \"TWO\"");
  EXPECT_NONFATAL_FAILURE(expectGolden("support/golden_sample", "one\ntwo\nthree\n"),
                          "expected: (no line)");
  EXPECT_NONFATAL_FAILURE(expectGolden("support/no_such_golden", "x"), "BESTIARON_UPDATE_GOLDEN=1");
}

}  // namespace
}  // namespace bestiaron
