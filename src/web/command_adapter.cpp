// Words into the command line's own entry point, on string streams.
#include "web/command_adapter.h"

#include <algorithm>
#include <sstream>

#include "flow/commands/commands.h"

namespace bestiaron::web {

CommandResult runCommandWords(const std::vector<std::string>& words, const CommandPlaces& places) {
  // The server's folder and store go before the "--" that ends the options,
  // so that no word of a request can stand in their place.
  std::vector<std::string> args = words;
  const std::string& command = words.empty() ? std::string() : words.front();
  const bool rolls = command == "roll" || command == "stats" || command == "find" ||
                     command == "list" || command == "keep";
  const bool stores =
      command == "keep" || command == "encounters" || command == "show" || command == "track";
  std::vector<std::string> given;
  if (rolls) given.insert(given.end(), {"--data-dir", places.dataDir.string()});
  if (stores && !places.store.empty())
    given.insert(given.end(), {"--store", places.store.string()});
  args.insert(std::find(args.begin(), args.end(), "--"), given.begin(), given.end());
  std::ostringstream out, err;
  CommandResult result;
  result.status = runCommandLine(args, out, err);
  result.out = std::move(out).str();
  result.err = std::move(err).str();
  return result;
}

}  // namespace bestiaron::web
