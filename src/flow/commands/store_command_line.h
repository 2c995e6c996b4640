// The command line of the kept encounters and the tracker (keep,
// encounters, show, forget, rename, export, import, track), added to the
// program's CLI11 app by command_line.cpp.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>

namespace CLI {
class App;
}

namespace bestiaron {

struct StoreCommandLine;

// Adds the commands to `app`; the result holds their options until the run.
std::shared_ptr<StoreCommandLine> addStoreCommands(CLI::App& app);

// The exit status of the store command that was parsed, or none when the
// command line named another.
std::optional<int> runStoreCommand(StoreCommandLine& commands, std::ostream& out,
                                   std::ostream& err);

}  // namespace bestiaron
