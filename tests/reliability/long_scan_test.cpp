// Scans that would take long: a creature file of 64 GB (sparse, so that it
// takes no room on the disk) in the real program on a pseudo-terminal is
// refused at once with the terminal restored, and so is a pseudo-file that
// never ends (/proc/self/pagemap).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/creature_file_bytes.h"
#include "support/creature_fixture.h"
#include "support/pty_program.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::PtyProgram;
using testing::sameModes;

constexpr char kMenu[] = "クリーチャーデータを選んで";
constexpr char kLeave[] = "\x1b[?1049l";

// A creature file far larger than any real one is refused before it is
// read, by the interactive program as by every command: the message at
// once, the terminal restored. (The scan's progress and Ctrl-C during it
// are for slow disks and network file systems now, where 64 MiB can still
// take seconds.)
TEST(LongScan, AHugeFileIsRefusedAtOnce) {
  testing::TempDir dir;
  const auto file = creatureFilePath(dir.path(), 1);
  testing::writeBytes(file, "");
  std::filesystem::resize_file(file, 64ull << 30);

  PtyProgram p({"--data-dir", dir.path().string(), "--seed", "1"});
  ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
  p.send("\r");
  const auto status = p.waitExit(std::chrono::milliseconds(3000));
  ASSERT_TRUE(status) << "still running: " << p.screenText();
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  // The old program's message, as for any file it cannot read.
  EXPECT_THAT(p.output(), HasSubstr("ファイルが見つかりません(ERR=53)\r\n" + file.string()));
  EXPECT_TRUE(sameModes(p.modes(), p.original()));
  EXPECT_NE(p.output().find(kLeave), std::string::npos);
}

// A file of /proc passes for a regular file of size 0, yet
// /proc/self/pagemap gives gigabytes and never seems to end: it is refused
// before it is read. (Under a limit of CPU time, so that a program that
// reads it fails rather than taking minutes.)
TEST(LongScan, AFileWithoutASizeIsRefusedAtOnce) {
  testing::TempDir dir;
  std::filesystem::create_symlink("/proc/self/pagemap", creatureFilePath(dir.path(), 1));
  testing::writeBytes(creatureFilePath(dir.path(), 2), "");  // empty: a size of 0 that is true
  const std::string d = dir.path().string();
  const testing::ResourceLimits limits = {{RLIMIT_CPU, 20}};
  auto r = testing::runBestiaron({"list", "1", "--data-dir", d}, {}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, d + "/ZX_1.ZXM: ファイルが見つかりません(ERR=53) (a file without a size, "
                       "such as those of /proc: not a creature file)\n");
  r = testing::runBestiaron({"check", creatureFilePath(dir.path(), 1).string()}, {}, limits);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("a file without a size"));
  r = testing::runBestiaron({"list", "2", "--data-dir", d}, {}, limits);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace bestiaron
