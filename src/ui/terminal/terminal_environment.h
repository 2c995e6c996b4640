// What the environment says about the terminal the interactive program is
// to run in, and what the program makes of it: whether the terminal can show
// the screen at all (TERM), which colours to send (TERM, COLORTERM,
// NO_COLOR), how long an ESC waits (ESCDELAY), and whether the locale
// promises the UTF-8 the program sends (LC_ALL, LC_CTYPE, LANG).
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/terminal/terminal_colours.h"

namespace bestiaron {

struct TerminalEnvironment {
  std::optional<std::string> term, colorTerm, noColor, escDelay;
  std::optional<std::string> lcAll, lcCtype, lang;
  // Where terminal descriptions (terminfo) are looked up, in order.
  std::vector<std::filesystem::path> terminfoDirs;

  // The variables of this process.
  static TerminalEnvironment fromProcess();
};

// Why the terminal cannot show the screen, in Japanese and English, or
// nothing when it can: TERM is missing or empty, says dumb (a terminal that
// cannot move its cursor) or unknown, or names a type that neither the
// terminfo database nor the families of terminals that understand the
// xterm sequences know.
std::optional<std::string> unusableTerminalMessage(const TerminalEnvironment& env);

// A one-line warning (ASCII, which any terminal shows) when the locale's
// character set is not UTF-8; nothing when it is.
std::optional<std::string> localeWarning(const TerminalEnvironment& env);

struct TerminalSettings {
  ColourMode colours = ColourMode::Colours16;
  int escapeDelayMs = 0;
};

// The settings for the session: the message (on `err`) and nothing when the
// terminal cannot show the screen, else the locale's warning if any and what
// to run with. `requested` is --color; only Auto leaves the colours to the
// environment.
std::optional<TerminalSettings> terminalSettings(ColourMode requested,
                                                 const TerminalEnvironment& env, std::ostream& err);

}  // namespace bestiaron
