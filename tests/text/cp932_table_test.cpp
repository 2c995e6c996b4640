// The committed CP932 table is what its generator writes from this machine's
// glibc now, as the bundled creature files are what their sources encode to.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

TEST(Cp932Table, TheCommittedTableIsWhatTheGeneratorWrites) {
  testing::TempDir dir;
  const std::filesystem::path fresh = dir.file("cp932_table.cpp");
  const std::string command = std::string(BESTIARON_GEN_CP932) + " " + fresh.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  const auto committed =
      std::filesystem::path(BESTIARON_SOURCE_DIR) / "src" / "text" / "cp932_table.cpp";
  // Compared whole and not by EXPECT_EQ, which would print 160 kB.
  EXPECT_TRUE(testing::readFile(fresh) == testing::readFile(committed))
      << committed << " differs from what glibc gives now: review the change and run "
      << "`cmake --build build --target cp932_table`";
}

}  // namespace
}  // namespace bestiaron
