// Words into the command line's own entry point, on string streams.
#include "web/command_adapter.h"

#include <algorithm>
#include <sstream>

#include "flow/commands/commands.h"

namespace bestiaron::web {

CommandResult runCommandWords(const std::vector<std::string>& words,
                              const std::filesystem::path& dataDir) {
  // The server's folder goes before the "--" that ends the options, so that
  // no word of a request can stand in its place.
  std::vector<std::string> args = words;
  const auto end = std::find(args.begin(), args.end(), "--");
  args.insert(end, {"--data-dir", dataDir.string()});
  std::ostringstream out, err;
  CommandResult result;
  result.status = runCommandLine(args, out, err);
  result.out = std::move(out).str();
  result.err = std::move(err).str();
  return result;
}

}  // namespace bestiaron::web
