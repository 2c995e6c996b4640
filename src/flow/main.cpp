// Program entry: the command line. Creature-file failures that reach this
// point become the system's message on standard error and exit status 1.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "flow/commands.h"
#include "flow/report.h"
#include "library/creature_file_error.h"

int main(int argc, char** argv) {
  using namespace bestiaron;
  CLI::App app{"Bestiaron: rolls individual creatures for a percentile-dice fantasy RPG.",
               "bestiaron"};
  app.require_subcommand(0, 1);
  CommandContext ctx;
  addInteractiveCommand(app, ctx);
  addListCommand(app, ctx);
  addCheckCommand(app, ctx);
  addRollCommand(app, ctx);
  addStatsCommand(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? kExitOk : kExitUsage;
  } catch (const CreatureFileError& e) {
    reportCreatureFileError(std::cerr, e);
    return kExitBadFile;
  }
  return ctx.status;
}
