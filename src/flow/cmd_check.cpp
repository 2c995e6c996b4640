// The `check` command (not built yet).
#include <CLI/CLI.hpp>

#include "flow/commands.h"

namespace bestiaron {

void addCheckCommand(CLI::App& app, CommandContext& ctx) {
  (void)ctx;
  (void)app;
}

}  // namespace bestiaron
