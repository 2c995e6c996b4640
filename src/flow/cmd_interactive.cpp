// The `interactive` command (not built yet).
#include <CLI/CLI.hpp>

#include "flow/commands.h"

namespace bestiaron {

void addInteractiveCommand(CLI::App& app, CommandContext& ctx) {
  (void)ctx;
  (void)app;
}

}  // namespace bestiaron
