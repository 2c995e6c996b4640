// No command: the interactive generator in the terminal.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "flow/commands.h"
#include "flow/main_loop.h"
#include "ui/machine_banner.h"
#include "ui/terminal.h"
#include "ui/terminal_colours.h"
#include "ui/terminal_environment.h"
#include "ui/terminal_keys.h"

namespace bestiaron {

namespace {

struct InteractiveOptions {
  std::filesystem::path dataDir;
  std::optional<std::uint32_t> seed;
  std::string colour = "auto";
  std::filesystem::path saveDir;
};

// Exit status when the terminal goes away in the middle of a session.
constexpr int kExitTerminalGone = 1;

int runInteractive(const InteractiveOptions& opts) {
  const auto settings = terminalSettings(parseColourMode(opts.colour).value_or(ColourMode::Auto),
                                         TerminalEnvironment::fromProcess(), std::cerr);
  if (!settings) return kExitUsage;  // a terminal that cannot show the screen
  ProgramOptions programOptions;
  programOptions.dataDir = opts.dataDir.empty() ? std::filesystem::path(".") : opts.dataDir;
  programOptions.saveDir = opts.saveDir.empty() ? std::filesystem::path(".") : opts.saveDir;
  programOptions.seed = opts.seed;
  programOptions.romBytes = readMachineRomBytes();
  try {
    Terminal terminal;
    TerminalKeySource keys(terminal, settings->colours, settings->escapeDelayMs);
    Program program(keys, programOptions);
    int status = kExitOk;
    try {
      status = runProgram(program);
    } catch (const TerminalClosed&) {
      return kExitTerminalGone;  // nobody is left to read a last screen
    }
    // The farewell line, or the message of a creature-file failure, stays on
    // the normal screen once the alternate screen is gone.
    keys.finish(program.screen);
    return status;
  } catch (const NotATerminal& e) {
    std::cerr << "bestiaron: " << e.what() << '\n';
    return kExitUsage;
  } catch (const Interrupted& e) {
    return e.status;  // the terminal was restored on the way out
  }
}

}  // namespace

void addInteractiveCommand(CLI::App& app, CommandContext& ctx) {
  auto opts = std::make_shared<InteractiveOptions>();
  addDataDirOption(app, opts->dataDir);
  app.add_option("--seed", opts->seed,
                 "Start the random sequence from N instead of the time of day, so that a "
                 "session can be repeated");
  app.add_option("--color", opts->colour,
                 "Colours sent to the terminal: auto (default: what TERM, COLORTERM and NO_COLOR "
                 "say), truecolor, 256, 16 or none (reverse video only)")
      ->check(CLI::IsMember({"auto", "truecolor", "256", "16", "none"}));
  app.add_option("--save-dir", opts->saveDir,
                 "Folder where print/save writes its files (default: current folder)");
  app.footer(
      "Without a command Bestiaron starts the interactive generator (Enter, Esc, the cursor "
      "keys, PageDown for the next page and PageUp for the previous one).\n"
      "Exit status: 0 on leaving (also after a damaged creature file), 1 a creature file is "
      "missing or unreadable, or the system refused memory or a file descriptor, 2 a usage "
      "error, no terminal or one that cannot show the screen (TERM), 130 Ctrl-C.");
  app.final_callback([&app, &ctx, opts] {
    if (!app.get_subcommands().empty()) return;
    ctx.status = runInteractive(*opts);
  });
}

}  // namespace bestiaron
