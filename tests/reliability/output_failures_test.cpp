// Standard output that cannot take what a command writes, through the real
// executable: a full disk and a closed output end every command with the
// cause and status 1, never with success; a non-blocking output whose
// reader is slow is waited for.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/creature_fixture.h"
#include "support/files.h"

namespace bestiaron {
namespace {

using Args = std::vector<std::string>;

// Where the program's standard output goes.
struct Output {
  enum class Kind { File, Closed, Descriptor } kind = Kind::File;
  std::string file;  // Kind::File
  int fd = -1;       // Kind::Descriptor
};

// Starts bestiaron with standard input /dev/null and standard error into
// `errFile`.
pid_t spawnBestiaron(const Args& args, const Output& output, const std::string& errFile) {
  std::vector<std::string> argv = {BESTIARON_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  switch (output.kind) {
    case Output::Kind::File:
      posix_spawn_file_actions_addopen(&actions, 1, output.file.c_str(), O_WRONLY, 0);
      break;
    case Output::Kind::Closed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Output::Kind::Descriptor:
      posix_spawn_file_actions_adddup2(&actions, output.fd, 1);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("posix_spawn failed");
  return pid;
}

int exitStatus(pid_t pid) {
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

class OutputFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeBytes(dir_.file("ZX_1.ZXM"),
                        testing::sjisLines(testing::joined(
                            {testing::sampleRecord("ゴブリン"), testing::sampleRecord("小鬼")})));
    testing::writeBytes(dir_.file("mine.txt"),
                        testing::readFile(BESTIARON_SOURCE_DIR "/data/src/ZX_1.txt"));
  }
  std::string d() const { return dir_.path().string(); }
  testing::TempDir dir_;
};

TEST_F(OutputFailures, EveryCommandSaysItsOutputWasLostAndFails) {
  struct Case {
    std::string command;  // as the message names it
    Args args;
  };
  const std::vector<Case> cases = {
      {"list", {"list", "1", "--data-dir", d()}},
      {"list", {"list", "1", "--format", "json", "--data-dir", d()}},
      {"check", {"check", dir_.file("ZX_1.ZXM").string()}},
      {"roll", {"roll", "1", "1", "--seed", "1", "--data-dir", d()}},
      {"roll",
       {"roll", "1", "2", "--format", "json", "--count", "100", "--seed", "1", "--data-dir", d()}},
      {"stats", {"stats", "1", "1", "--data-dir", d()}},
      {"tables", {"tables"}},
      {"encode", {"encode", "--force", dir_.file("mine.txt").string(), d() + "/ZX_9.ZXM"}},
      {"decode", {"decode", "--force", dir_.file("ZX_1.ZXM").string(), d() + "/back.txt"}},
      {"bestiaron", {"--help"}},
      {"bestiaron", {"roll", "--help"}},
      {"bestiaron", {"--version"}},
  };
  struct Lost {
    const char* name;
    Output output;
    std::string cause;
  };
  const Lost ways[] = {
      {"a full disk", {Output::Kind::File, "/dev/full", -1}, "No space left on device"},
      {"a closed output", {Output::Kind::Closed, "", -1}, "Bad file descriptor"},
  };
  for (const Lost& way : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(way.name) + ": " + ::testing::PrintToString(c.args));
      const std::string errFile = dir_.file("err").string();
      const int status = exitStatus(spawnBestiaron(c.args, way.output, errFile));
      EXPECT_EQ(status, 1);
      EXPECT_EQ(testing::readFile(errFile),
                c.command + ": could not write the output: " + way.cause + "\n");
    }
  }
}

// A reader that takes its time over a non-blocking pipe: the program waits
// for room instead of failing once the pipe is full, and every byte comes.
TEST_F(OutputFailures, ASlowReaderOfANonBlockingOutputGetsEveryByte) {
  const Args args = {"roll", "1",        "2",    "--seed",     "3", "--count",
                     "2000", "--format", "json", "--data-dir", d()};
  const auto whole = testing::runBestiaron(args);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_GT(whole.out.size(), 1024u * 1024u);  // many times what a pipe holds

  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
  const std::string errFile = dir_.file("err").string();
  const pid_t pid = spawnBestiaron(args, {Output::Kind::Descriptor, "", fds[1]}, errFile);
  ::close(fds[1]);
  std::string got;
  char buffer[4096];
  for (int reads = 0;; ++reads) {
    // Slow at first, long enough for the pipe to fill many times over.
    if (reads < 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      ASSERT_EQ(errno, EINTR);
      continue;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  EXPECT_EQ(exitStatus(pid), 0) << testing::readFile(errFile);
  EXPECT_EQ(testing::readFile(errFile), "");
  EXPECT_EQ(got.size(), whole.out.size());
  EXPECT_TRUE(got == whole.out);
}

}  // namespace
}  // namespace bestiaron
