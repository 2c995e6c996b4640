// Every signal a program can catch, sent to the real program at its category
// menu: those whose default action ends a process end it as that action
// would, but only after the terminal is back as it was (modes, the normal
// screen, the cursor); Ctrl-C's SIGINT ends it with status 130; the stop
// signals stop it until it is continued; the rest leave it running.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "flow/creature_fixtures.h"
#include "library/creature_file.h"
#include "support/creature_fixture.h"
#include "support/pty_program.h"

namespace bestiaron {
namespace {

using testing::PtyOptions;
using testing::PtyProgram;
using testing::sameModes;

constexpr char kMenu[] = "クリーチャーデータを選んで";
constexpr char kLeave[] = "\x1b[?1049l";
constexpr char kShowCursor[] = "\x1b[?25h";

enum class Outcome { Ends, Interrupts, Stops, GoesOn };

Outcome expectedOutcome(int sig) {
  switch (sig) {
    case SIGINT:
      return Outcome::Interrupts;
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return Outcome::Stops;
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
      return Outcome::GoesOn;
    default:
      return Outcome::Ends;
  }
}

// 1 to SIGRTMAX but SIGKILL and SIGSTOP, which no program catches, and the
// two below SIGRTMIN that glibc keeps for its threads and refuses to give
// a handler.
std::vector<int> catchableSignals() {
  std::vector<int> out;
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (sig == SIGKILL || sig == SIGSTOP || (sig > 31 && sig < SIGRTMIN)) continue;
    out.push_back(sig);
  }
  return out;
}

std::string nameOf(int sig) {
  if (sig >= SIGRTMIN) return "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
  const char* abbrev = ::sigabbrev_np(sig);
  return std::string("SIG") + (abbrev ? abbrev : std::to_string(sig).c_str());
}

TEST(EverySignal, RestoresTheTerminalThenEndsOrGoesOnAsTheSignalWould) {
  testing::TempDir dir;
  testing::writeCreatureFile(creatureFilePath(dir.path(), 1), testing::fifteenCreatures());
  PtyOptions options;
  // A job of a shell, so that the stop signals stop it for real.
  options.start = PtyOptions::Start::ShellJob;
  int ended = 0;
  for (const int sig : catchableSignals()) {
    SCOPED_TRACE(nameOf(sig));
    PtyProgram p({"--data-dir", dir.path().string(), "--seed", "7", "--color", "16"}, options);
    ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
    const std::size_t mark = p.output().size();
    p.signal(sig);
    const Outcome outcome = expectedOutcome(sig);
    if (outcome == Outcome::Ends || outcome == Outcome::Interrupts) {
      const auto status = p.waitExit();
      ASSERT_TRUE(status) << "still running";
      if (outcome == Outcome::Ends) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == sig) << *status;
        ++ended;
      } else {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
      }
      EXPECT_TRUE(sameModes(p.modes(), p.original()));
      const std::string after = p.output().substr(mark);
      EXPECT_NE(after.find(kShowCursor), std::string::npos);
      EXPECT_NE(after.find(kLeave), std::string::npos);
      continue;
    }
    if (outcome == Outcome::Stops) {
      ASSERT_TRUE(p.waitStopped());
      p.signal(SIGCONT);
    }
    // Still there and still answering: Escape says farewell.
    p.drainFor(50);
    p.send("\x1b");
    ASSERT_TRUE(p.waitForScreen("御苦労様でした")) << p.screenText();
    const auto status = p.waitExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(sameModes(p.modes(), p.original()));
  }
  RecordProperty("signals_that_end_it", ended);
}

}  // namespace
}  // namespace bestiaron
