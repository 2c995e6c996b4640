// The real program on a pseudo-terminal, at each of its waits (category
// menu, creature list, description prompt, result menu), faced with what a
// terminal does to a program: SIGTERM, SIGHUP, Ctrl-C, Ctrl-Z and going on,
// a window made too small and large again, and the terminal going away.
// Afterwards the line's modes must be exactly what they were.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

constexpr char kLeave[] = "\x1b[?1049l";
constexpr char kDown[] = "\x1b[B";
constexpr char kMenu[] = "クリーチャーデータを選んで";

PtyOptions startedAs(PtyOptions::Start start) {
  PtyOptions o;
  o.start = start;
  return o;
}

// The places where the program waits for a key, and how to get there.
struct Wait {
  const char* name;
  std::vector<std::string> keys;  // from the start, each answered by the screen below
  std::vector<const char*> shows;
};

const std::vector<Wait>& waits() {
  static const std::vector<Wait> w = {
      {"category menu", {}, {}},
      {"creature list", {"\r"}, {"ID.  1 :"}},
      {"description prompt", {"\r", "\r"}, {"ID.  1 :", "一行目"}},
      {"result menu",
       {"\r", "\r", "\r", "\r", "\r"},
       {"ID.  1 :", "一行目", "六行目", "混沌の諸相：", "ダイス振り直し"}},
  };
  return w;
}

class TerminalFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeCreatureFile(creatureFilePath(dir_.path(), 1), testing::fifteenCreatures());
  }
  std::vector<std::string> args() const {
    return {"--data-dir", dir_.path().string(), "--seed", "7", "--color", "16"};
  }
  // Starts at the category menu and goes on to `w`.
  static void goTo(PtyProgram& p, const Wait& w) {
    ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
    for (std::size_t i = 0; i < w.keys.size(); ++i) {
      p.send(w.keys[i]);
      ASSERT_TRUE(p.waitForScreen(w.shows[i])) << p.screenText();
    }
  }
  testing::TempDir dir_;
};

TEST_F(TerminalFaults, SignalsAndCtrlCAtEveryWaitRestoreTheModesExactly) {
  struct Fault {
    const char* name;
    int signal;       // sent to the program, or 0 for Ctrl-C typed
    int deathSignal;  // it must die of this signal, or
    int exitStatus;   // end with this status
  };
  const Fault faults[] = {
      {"SIGTERM", SIGTERM, SIGTERM, 0},
      {"SIGHUP", SIGHUP, SIGHUP, 0},
      {"Ctrl-C", 0, 0, 130},
  };
  int survived = 0;
  for (const Wait& w : waits()) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(f.name) + " at the " + w.name);
      PtyProgram p(args());
      goTo(p, w);
      if (HasFatalFailure()) return;
      const std::size_t mark = p.output().size();
      if (f.signal)
        p.signal(f.signal);
      else
        p.send("\x03");
      const auto status = p.waitExit();
      ASSERT_TRUE(status) << "still running";
      if (f.deathSignal) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == f.deathSignal) << *status;
      } else {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == f.exitStatus) << *status;
      }
      EXPECT_TRUE(sameModes(p.modes(), p.original()));
      EXPECT_TRUE(p.waitForOutput(
          [&](const std::string& out) { return out.find(kLeave, mark) != std::string::npos; }));
      if (!HasFailure()) ++survived;
    }
  }
  RecordProperty("faults_survived", survived);
}

// Ctrl-Z gives the terminal back as it was; going on takes it again and
// draws the whole screen anew. Twice, so that the second stop works too.
TEST_F(TerminalFaults, CtrlZAndGoingOnRedrawTheScreen) {
  PtyProgram p(args(), startedAs(PtyOptions::Start::ShellJob));
  goTo(p, waits()[1]);
  ASSERT_FALSE(HasFatalFailure());
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    std::size_t mark = p.output().size();
    p.send("\x1a");
    ASSERT_TRUE(p.waitStopped());
    EXPECT_TRUE(sameModes(p.modes(), p.original()));
    EXPECT_TRUE(p.waitForOutput(
        [&](const std::string& out) { return out.find(kLeave, mark) != std::string::npos; }));
    EXPECT_EQ(p.screenText().find("ID."), std::string::npos) << "still on the alternate screen";

    mark = p.output().size();
    p.signal(SIGCONT);
    // Entering the alternate screen again blanks it: what shows now was drawn anew.
    ASSERT_TRUE(p.waitForScreen("ID.  7 :")) << p.screenText();
    EXPECT_NE(p.output().find("\x1b[?1049h", mark), std::string::npos);
    EXPECT_FALSE(sameModes(p.modes(), p.original())) << "raw mode again";
  }
  // Keys still work: the second creature's sheet.
  p.send(kDown);
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen("[ret]")) << p.screenText();
  EXPECT_NE(p.screenText().find("解説：沼地の大蛙"), std::string::npos) << p.screenText();
  p.send("\x03");
  const auto status = p.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
  EXPECT_TRUE(sameModes(p.modes(), p.original()));
}

// Too small a window shows the message and drops the keys typed at it; the
// right size again redraws the screen as it was.
TEST_F(TerminalFaults, ResizeBelowTheScreenShowsTheMessageAndBackRedraws) {
  PtyProgram p(args());
  goTo(p, waits()[1]);
  ASSERT_FALSE(HasFatalFailure());
  p.resize(20, 60);
  ASSERT_TRUE(p.waitForScreen("端末が小さすぎます。")) << p.screenText();
  EXPECT_TRUE(p.waitForScreen("（いまは 60 x 20）")) << p.screenText();
  p.send(kDown);  // typed at a screen the user cannot see: dropped
  p.drainFor(100);
  p.resize(25, 79);  // one column short
  ASSERT_TRUE(p.waitForScreen("（いまは 79 x 25）")) << p.screenText();
  p.resize(25, 80);
  ASSERT_TRUE(p.waitForScreen("ID.  7 :")) << p.screenText();
  EXPECT_EQ(p.screenText().find("端末が小さすぎます"), std::string::npos) << p.screenText();
  // 24 rows are enough too.
  p.resize(24, 80);
  p.drainFor(100);
  ASSERT_TRUE(p.waitForScreen("ID.  7 :")) << p.screenText();
  // The bar is still on the first creature.
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen("試験用の灰色狼")) << p.screenText();
  ASSERT_TRUE(p.waitForScreen("一行目")) << p.screenText();
  p.signal(SIGTERM);
  ASSERT_TRUE(p.waitExit());
  EXPECT_TRUE(sameModes(p.modes(), p.original()));
}

// The terminal goes away at a wait: the program ends, neither hanging nor
// spinning on a dead line. As the terminal's own program it is sent SIGHUP;
// with the terminal as mere standard input it sees the end of its input.
TEST_F(TerminalFaults, TheTerminalClosingEndsTheProgram) {
  for (const Wait& w : waits()) {
    SCOPED_TRACE(w.name);
    {
      PtyProgram p(args());
      goTo(p, w);
      ASSERT_FALSE(HasFatalFailure());
      p.closeTerminal();
      const auto status = p.waitExit();
      ASSERT_TRUE(status) << "still running";
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
    }
    {
      PtyProgram p(args(), startedAs(PtyOptions::Start::NoControllingTerminal));
      goTo(p, w);
      ASSERT_FALSE(HasFatalFailure());
      p.closeTerminal();
      const auto status = p.waitExit();
      ASSERT_TRUE(status) << "still running";
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    }
  }
}

// Ctrl-C discards what was typed before it. Typed right after a key, it may
// come between the wait seeing that key and reading it: the program must
// end all the same, not wait for another key. The gap is short, so the test
// tries it many times, with the Ctrl-C a little later each time.
TEST_F(TerminalFaults, CtrlCRightAfterAKeyEndsTheProgram) {
  int ended = 0;
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    PtyProgram p(args());
    goTo(p, waits()[1]);
    ASSERT_FALSE(HasFatalFailure());
    p.send(kDown);
    ::usleep(static_cast<useconds_t>(i % 20 * 15));
    p.send("\x03");
    const auto status = p.waitExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
    EXPECT_TRUE(sameModes(p.modes(), p.original()));
    ++ended;
  }
  RecordProperty("ctrl_c_after_a_key", ended);
}

// Keys typed ahead (a paste, key repeat) are answered one after the other
// before the next frame is drawn: a frame per key made a 1 MB paste cost
// 20 s of CPU. Here 500 moves of the bar down and up again: what reaches
// the terminal is a few frames at most, not a thousand.
TEST_F(TerminalFaults, TypedAheadKeysDrawNoFrameBetweenThem) {
  PtyProgram p(args());
  goTo(p, waits()[1]);
  ASSERT_FALSE(HasFatalFailure());
  p.drainFor(100);
  const std::size_t mark = p.output().size();
  std::string keys;
  for (int i = 0; i < 500; ++i) keys += std::string(kDown) + "\x1b[A";
  p.send(keys);
  p.send(kDown);  // the bar ends on the second creature
  ASSERT_TRUE(p.waitForOutput([&](const std::string& out) {
    return out.size() > mark && out.find("\x1b[7;", mark) != std::string::npos;
  })) << p.screenText();
  p.drainFor(200);
  EXPECT_LT(p.output().size() - mark, 2000u);
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen("解説：沼地の大蛙")) << p.screenText();
}

// A terminal that ignores the alternate screen keeps the program's last
// frame in view: the farewell goes on a fresh line below it, at the left
// edge, not where the hidden cursor was left (after a creature's sheet and
// "他クリーチャー", in the middle of row 23).
TEST_F(TerminalFaults, WithoutAnAlternateScreenTheFarewellStartsAFreshLine) {
  PtyOptions options;
  options.alternateScreen = false;
  PtyProgram p(args(), options);
  goTo(p, waits()[3]);
  ASSERT_FALSE(HasFatalFailure());
  p.send(kDown);
  p.send(kDown);
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
  p.send("\x1b");
  const auto status = p.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  const std::string screen = p.screenText();
  EXPECT_NE(screen.find("\n御苦労様でした(^_^)v\n"), std::string::npos) << screen;
  // Below the frame: the menu is still there above it.
  EXPECT_LT(screen.find(kMenu), screen.find("御苦労様")) << screen;
}

}  // namespace
}  // namespace bestiaron
