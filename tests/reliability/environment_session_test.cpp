// The real program under the environments users start it in: a terminal
// that cannot show the screen (TERM dumb, unknown, missing), NO_COLOR, a
// locale that is not UTF-8, and a cursor key split the way ssh splits it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "flow/creature_fixtures.h"
#include "library/creature_file.h"
#include "support/creature_fixture.h"
#include "support/pty_program.h"

namespace bestiaron {
namespace {

using testing::FixtureCreature;
using testing::PtyOptions;
using testing::PtyProgram;
using testing::sameModes;

constexpr char kMenu[] = "クリーチャーデータを選んで";

class EnvironmentSession : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeCreatureFile(creatureFilePath(dir_.path(), 1), testing::fifteenCreatures());
    testing::writeCreatureFile(creatureFilePath(dir_.path(), 2),
                               {FixtureCreature{"二の一", {"解説その一。"}}});
  }
  std::vector<std::string> args() const {
    return {"--data-dir", dir_.path().string(), "--seed", "7"};
  }
  static PtyOptions with(std::vector<std::string> environment) {
    PtyOptions o;
    o.environment = std::move(environment);
    return o;
  }
  testing::TempDir dir_;
};

TEST_F(EnvironmentSession, ATerminalThatCannotShowTheScreenIsToldSo) {
  struct Case {
    const char* change;
    const char* says;
  };
  const Case cases[] = {
      {"TERM=dumb", "(TERM=dumb) cannot move its cursor"},
      {"TERM", "TERM is not set"},
      {"TERM=", "TERM is not set"},
      {"TERM=no-such-terminal", "TERM=no-such-terminal is unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    PtyProgram p(args(), with({c.change}));
    const auto status = p.waitExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << *status;
    EXPECT_NE(p.output().find(c.says), std::string::npos) << p.output();
    EXPECT_NE(p.output().find("画面を表示できません"), std::string::npos) << p.output();
    // Nothing of the screen was sent, and the modes were never changed.
    EXPECT_EQ(p.output().find("\x1b["), std::string::npos) << p.output();
    EXPECT_TRUE(sameModes(p.modes(), p.original()));
  }
}

// https://no-color.org: no colour at all, but the bars still show, in
// reverse video; --color given on the command line still wins.
TEST_F(EnvironmentSession, NoColorSendsReverseVideoOnly) {
  PtyProgram p(args(), with({"NO_COLOR=1"}));
  ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
  p.send("\r");
  ASSERT_TRUE(p.waitForScreen("ID.  7 :")) << p.screenText();
  p.send("\x1b");
  ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  std::set<std::string> sent;
  for (std::sregex_iterator i(p.output().begin(), p.output().end(), sgr), end; i != end; ++i)
    sent.insert((*i)[1]);
  EXPECT_EQ(sent, (std::set<std::string>{"0", "7", "27"}));

  PtyProgram coloured({"--data-dir", dir_.path().string(), "--color", "16"}, with({"NO_COLOR=1"}));
  ASSERT_TRUE(coloured.waitForScreen(kMenu)) << coloured.screenText();
  EXPECT_NE(coloured.output().find("\x1b[97;42m"), std::string::npos);  // white on green
}

TEST_F(EnvironmentSession, ALocaleThatIsNotUtf8GetsAWarningAndTheSessionRuns) {
  PtyProgram p(args(), with({"LC_ALL", "LC_CTYPE", "LANG=C"}));
  ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
  const std::string warning =
      "bestiaron: warning: the locale (LANG=C) is not UTF-8; the screen is sent as UTF-8 all the "
      "same";
  const std::size_t at = p.output().find(warning);
  ASSERT_NE(at, std::string::npos) << p.output();
  EXPECT_LT(at, p.output().find("\x1b[?1049h"));  // on the normal screen, seen after the session
  p.send("\x1b");
  const auto status = p.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Over ssh the ESC of a cursor key may arrive alone and "[B" 45 ms later: at
// the category menu that is still the cursor key, and RETURN then opens the
// second category, where Escape would have ended the program. ESCDELAY
// shorter than the split makes the ESC the Escape key, as in ncurses.
TEST_F(EnvironmentSession, ACursorKeySplitOverTheNetworkIsStillTheKey) {
  {
    PtyProgram p(args());
    ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
    p.send("\x1b");
    ::usleep(45000);
    p.send("[B");
    p.drainFor(50);
    p.send("\r");
    ASSERT_TRUE(p.waitForScreen("二の一")) << p.screenText();
    p.signal(SIGTERM);
    ASSERT_TRUE(p.waitExit());
  }
  {
    PtyProgram p(args(), with({"ESCDELAY=10"}));
    ASSERT_TRUE(p.waitForScreen(kMenu)) << p.screenText();
    p.send("\x1b");
    ::usleep(45000);
    p.send("[B");
    const auto status = p.waitExit();
    ASSERT_TRUE(status) << p.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_NE(p.screenText().find("御苦労様でした"), std::string::npos) << p.screenText();
  }
}

}  // namespace
}  // namespace bestiaron
