// Program entry: the command line. Creature-file failures that reach this
// point become the system's message on standard error and exit status 1;
// so do running out of memory or file descriptors, with the cause, and any
// other failure no command handled, which would otherwise abort.
#include <CLI/CLI.hpp>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <system_error>

#include "bestiaron_version.h"
#include "flow/commands.h"
#include "flow/report.h"
#include "library/creature_file_error.h"

namespace {

// Writes without allocating: after bad_alloc an ostream may need memory it
// cannot get.
void reportFailure(std::ostream& err, const char* what) {
  err.clear();
  err.write("bestiaron: ", 11);
  err.write(what, static_cast<std::streamsize>(std::strlen(what)));
  err.put('\n');
  err.flush();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bestiaron;
  CLI::App app{"Bestiaron: rolls individual creatures for a percentile-dice fantasy RPG.",
               "bestiaron"};
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "bestiaron " BESTIARON_VERSION, "Print the version and exit");
  CommandContext ctx;
  addInteractiveCommand(app, ctx);
  addListCommand(app, ctx);
  addCheckCommand(app, ctx);
  addRollCommand(app, ctx);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? kExitOk : kExitUsage;
  } catch (const CreatureFileError& e) {
    reportCreatureFileError(std::cerr, e);
    return kExitBadFile;
  } catch (const std::bad_alloc&) {
    // The terminal is restored by now: the session's objects are gone.
    reportFailure(std::cerr, "out of memory");
    return kExitBadFile;
  } catch (const std::system_error& e) {
    // Out of file descriptors, or another resource the system refused.
    reportFailure(std::cerr, e.what());
    return kExitBadFile;
  } catch (const std::exception& e) {
    reportFailure(std::cerr, e.what());
    return kExitBadFile;
  }
  return ctx.status;
}
