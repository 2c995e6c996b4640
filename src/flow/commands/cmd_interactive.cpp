// No command: the interactive generator in the terminal.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "flow/commands/commands.h"
#include "flow/session/main_loop.h"
#include "ui/screens/machine_banner.h"
#include "ui/terminal/terminal.h"
#include "ui/terminal/terminal_colours.h"
#include "ui/terminal/terminal_environment.h"
#include "ui/terminal/terminal_keys.h"

namespace bestiaron {

namespace {

// Exit status when the terminal goes away in the middle of a session.
constexpr int kExitTerminalGone = 1;

}  // namespace

int runInteractive(const InteractiveOptions& opts, std::ostream& err) {
  const auto settings = terminalSettings(parseColourMode(opts.colour).value_or(ColourMode::Auto),
                                         TerminalEnvironment::fromProcess(), err);
  if (!settings) return kExitUsage;  // a terminal that cannot show the screen
  SessionOptions sessionOptions;
  sessionOptions.dataDir = opts.dataDir.empty() ? std::filesystem::path(".") : opts.dataDir;
  sessionOptions.saveDir = opts.saveDir.empty() ? std::filesystem::path(".") : opts.saveDir;
  sessionOptions.seed = opts.seed;
  sessionOptions.chaosRoll = opts.chaos == ChaosRoll::On;
  sessionOptions.romBytes = readMachineRomBytes();
  try {
    Terminal terminal;
    TerminalKeySource keys(terminal, settings->colours, settings->escapeDelayMs);
    Session session(keys, sessionOptions);
    int status = kExitOk;
    try {
      status = runSession(session);
    } catch (const TerminalClosed&) {
      return kExitTerminalGone;  // nobody is left to read a last screen
    }
    // The farewell line, or the message of a creature-file failure, stays on
    // the normal screen once the alternate screen is gone.
    keys.finish(session.screen());
    return status;
  } catch (const NotATerminal& e) {
    err << "bestiaron: " << e.what() << '\n';
    return kExitUsage;
  } catch (const Interrupted& e) {
    return e.status;  // the terminal was restored on the way out
  }
}

}  // namespace bestiaron
