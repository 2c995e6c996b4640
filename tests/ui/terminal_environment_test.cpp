// What the program makes of its environment: which terminals cannot show the
// screen, which locales get the UTF-8 warning, and the colours and escape
// delay a session runs with.
#include "ui/terminal/terminal_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "ui/terminal/terminal_keys.h"

namespace bestiaron {
namespace {

// The locale is UTF-8, so that only the terminal type can give cause for a message. term is
// optional because an unset variable and an empty one are separate cases.
TerminalEnvironment withTerm(std::optional<std::string> term,
                             std::vector<std::filesystem::path> terminfoDirs = {}) {
  TerminalEnvironment env;
  env.term = std::move(term);
  env.lang = "C.UTF-8";
  env.terminfoDirs = std::move(terminfoDirs);
  return env;
}

TEST(TerminalEnvironment, TerminalsThatCannotShowTheScreen) {
  testing::TempDir terminfo;
  std::filesystem::create_directories(terminfo.file("s"));
  // Entries are filed under the first letter of their name. The contents are no real terminfo
  // data, so finding the file has to be enough.
  std::ofstream(terminfo.file("s") / "sun-color") << "an entry";
  std::filesystem::create_directories(terminfo.file("68"));  // 'h', as macOS files it
  std::ofstream(terminfo.file("68") / "hurd") << "an entry";
  std::filesystem::create_directories(terminfo.file("d"));
  // dumb must be refused although it has an entry, so the refusal cannot rest on a missing one.
  std::ofstream(terminfo.file("d") / "dumb") << "an entry that cannot move the cursor";
  struct Case {
    std::optional<std::string> term;
    const char* says;  // in the message, or nullptr: the screen can be shown
  };
  // A family name counts when it stands alone or a separator follows: xterm-kitty and
  // screen.xterm-256color pass, xtermish does not. Control bytes come back as question marks;
  // printed raw, the ESC ]0; sequence would set the window title instead of being shown.
  const Case cases[] = {
      {std::nullopt, "TERM is not set"},
      {"", "TERM is not set"},
      {"dumb", "TERM=dumb) cannot move its cursor"},
      {"dumb-emacs-ansi", "cannot move its cursor"},
      {"unknown", "cannot move its cursor"},
      {"foo", "TERM=foo is unknown"},
      {"../s/sun-color", "is unknown"},  // a path is no terminal type
      {"bad\x1b]0;x\a", "TERM=bad?]0;x? is unknown"},
      {"xterm", nullptr},
      {"xterm-256color", nullptr},
      {"xterm-kitty", nullptr},  // known by its family even without an entry
      {"screen.xterm-256color", nullptr},
      {"tmux-256color", nullptr},
      {"linux", nullptr},
      {"foot", nullptr},
      {"mlterm", nullptr},
      {"sun-color", nullptr},  // known by its terminfo entry
      {"hurd", nullptr},
      {"xtermish", "is unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? *c.term : "(unset)");
    const auto message = unusableTerminalMessage(withTerm(c.term, {terminfo.path()}));
    if (c.says == nullptr) {
      // gtest evaluates the streamed part only when the check fails, so message is dereferenced
      // only when it holds a value.
      EXPECT_FALSE(message) << *message;
      continue;
    }
    ASSERT_TRUE(message);
    EXPECT_NE(message->find(c.says), std::string::npos) << *message;
    // Japanese first, then English, on two lines.
    EXPECT_NE(message->find("画面を表示できません。\n"), std::string::npos) << *message;
  }
}

TEST(TerminalEnvironment, ALocaleThatIsNotUtf8GetsOneLineOfWarning) {
  struct Case {
    std::optional<std::string> lcAll, lcCtype, lang;
    const char* names;  // what the warning names, or nullptr for none
  };
  // The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides, and the warning
  // names it. LC_ALL=ja_JP.SJIS is warned about despite a UTF-8 LANG; under LC_ALL=C.UTF-8 a eucJP
  // LANG goes unmentioned.
  const Case cases[] = {
      {std::nullopt, std::nullopt, "C.UTF-8", nullptr},
      {std::nullopt, std::nullopt, "ja_JP.utf8", nullptr},
      {std::nullopt, "en_GB.UTF-8", "C", nullptr},
      {"", "", "de_DE.UTF-8", nullptr},  // empty variables do not count
      {"C.UTF-8", std::nullopt, "ja_JP.eucJP", nullptr},
      {std::nullopt, std::nullopt, "C", "LANG=C"},
      {std::nullopt, std::nullopt, "POSIX", "LANG=POSIX"},
      {std::nullopt, std::nullopt, "ja_JP.eucJP", "LANG=ja_JP.eucJP"},
      {"ja_JP.SJIS", std::nullopt, "ja_JP.UTF-8", "LC_ALL=ja_JP.SJIS"},
      {std::nullopt, "C", "en_US.UTF-8", "LC_CTYPE=C"},
      {std::nullopt, std::nullopt, std::nullopt, "none of LC_ALL, LC_CTYPE and LANG is set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names ? c.names : "UTF-8");
    TerminalEnvironment env;
    env.lcAll = c.lcAll;
    env.lcCtype = c.lcCtype;
    env.lang = c.lang;
    const auto warning = localeWarning(env);
    if (c.names == nullptr) {
      EXPECT_FALSE(warning) << *warning;
      continue;
    }
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find(c.names), std::string::npos) << *warning;
    EXPECT_NE(warning->find("not UTF-8"), std::string::npos) << *warning;
    EXPECT_EQ(warning->find('\n'), std::string::npos);
    // Printable ASCII only, since a terminal outside UTF-8 may not show Japanese. Bytes from 0x80
    // up fail whether char is signed or not.
    for (const char b : *warning) EXPECT_TRUE(b >= 0x20 && b < 0x7F) << *warning;
  }
}

// The steps share env and err and build on one another, so their order matters: each variable set
// stays in force for the later calls.
TEST(TerminalEnvironment, SettingsOfTheSession) {
  TerminalEnvironment env = withTerm("xterm-256color");
  env.colorTerm = "truecolor";
  std::ostringstream err;
  auto settings = terminalSettings(ColourMode::Auto, env, err);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->colours, ColourMode::TrueColour);
  EXPECT_EQ(settings->escapeDelayMs, kDefaultEscapeDelayMs);
  EXPECT_EQ(err.str(), "");

  // COLORTERM is still truecolor here, so NO_COLOR has to win over it.
  env.noColor = "1";
  env.escDelay = "1000";
  settings = terminalSettings(ColourMode::Auto, env, err);
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->colours, ColourMode::Monochrome);
  EXPECT_EQ(settings->escapeDelayMs, 1000);
  // --color given on the command line wins over NO_COLOR.
  EXPECT_EQ(terminalSettings(ColourMode::Colours16, env, err)->colours, ColourMode::Colours16);

  env.lang = "C";
  settings = terminalSettings(ColourMode::Auto, env, err);
  // The locale brings only a warning; the session still gets its settings. Finding that warning at
  // position 0 also shows that the earlier calls wrote nothing to err.
  EXPECT_TRUE(settings);
  EXPECT_EQ(err.str().rfind("bestiaron: warning: the locale (LANG=C) is not UTF-8", 0), 0u)
      << err.str();

  // A fresh stream, because err already holds the locale warning and the refusal is checked from
  // position 0.
  std::ostringstream refused;
  EXPECT_FALSE(terminalSettings(ColourMode::Auto, withTerm("dumb"), refused));
  EXPECT_EQ(refused.str().rfind("bestiaron: ", 0), 0u);
  EXPECT_NE(refused.str().find("TERM=dumb"), std::string::npos) << refused.str();
}

}  // namespace
}  // namespace bestiaron
