// A scan that takes long: a creature file of 64 GB (sparse, so that it
// takes no room on the disk) in the real program on a pseudo-terminal shows
// the loading message at once and then how far the scan has come, and
// Ctrl-C, SIGTERM and SIGHUP end it at once with the terminal restored. A
// pseudo-file that never ends (/proc/self/pagemap) is refused at once.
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
constexpr char kReading[] = "クリーチャーヘッダをディスクより呼び出しています";
constexpr char kLeave[] = "\x1b[?1049l";

// Row `row` (from 1) of the screen text.
std::string rowOf(const std::string& screen, int row) {
  std::size_t at = 0;
  for (int r = 1; r < row && at != std::string::npos; ++r) {
    at = screen.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return "";
  return screen.substr(at, screen.find('\n', at) - at);
}

struct Stop {
  const char* name;
  std::function<void(PtyProgram&)> send;
  int signal;  // the signal that ends the program; 0: it exits with 130
};

void PrintTo(const Stop& s, std::ostream* out) { *out << s.name; }

class LongScan : public ::testing::TestWithParam<Stop> {};

TEST_P(LongScan, ShowsHowFarItHasComeAndEndsAtOnceWhenAsked) {
  testing::TempDir dir;
  const auto file = creatureFilePath(dir.path(), 1);
  testing::writeBytes(file, "");
  std::filesystem::resize_file(file, 64ull << 30);

  PtyProgram p({"--data-dir", dir.path().string(), "--seed", "1"});
  ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
  p.send("\r");
  // The message first, then, after half a second, the progress below it,
  // which moves on.
  ASSERT_TRUE(p.waitForScreen(kReading)) << p.screenText();
  ASSERT_TRUE(p.waitForScreen("Ctrl-C で中止")) << p.screenText();
  const std::string progress = rowOf(p.screenText(), 20);
  EXPECT_THAT(progress, HasSubstr("読み込み中 "));
  EXPECT_THAT(progress, HasSubstr(" / 65536 MB "));
  ASSERT_TRUE(p.waitForScreenWhere([&](const std::string& screen) {
    return rowOf(screen, 20) != progress;
  })) << p.screenText();
  EXPECT_THAT(rowOf(p.screenText(), 21), HasSubstr("□"));  // the bar

  const std::size_t mark = p.output().size();
  const auto asked = std::chrono::steady_clock::now();
  GetParam().send(p);
  // At once: the rest of the scan would take minutes.
  const auto status = p.waitExit(std::chrono::milliseconds(3000));
  ASSERT_TRUE(status) << "still running";
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));
  if (GetParam().signal == 0)
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
  else
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().signal) << *status;
  EXPECT_TRUE(sameModes(p.modes(), p.original()));
  EXPECT_NE(p.output().find(kLeave, mark), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, LongScan,
    ::testing::Values(Stop{"CtrlC", [](PtyProgram& p) { p.send("\x03"); }, 0},
                      Stop{"SIGTERM", [](PtyProgram& p) { p.signal(SIGTERM); }, SIGTERM},
                      Stop{"SIGHUP", [](PtyProgram& p) { p.signal(SIGHUP); }, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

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
