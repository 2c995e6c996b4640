// The `serve` command: runs bestiaron-serve, the web server, from beside
// this executable, so that only that program loads the HTTP library.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "flow/commands/commands.h"
#include "flow/session/saved_sheet.h"

namespace bestiaron {

int runServe(const ServeOptions& options, std::ostream& err) {
  const std::filesystem::path self = runningExecutable();
  const std::filesystem::path server =
      (self.empty() ? std::filesystem::path(".") : self.parent_path()) / "bestiaron-serve";
  std::vector<std::string> words = {server.string(), "--listen", options.listen};
  if (!options.dataDir.empty()) words.insert(words.end(), {"--data-dir", options.dataDir.string()});
  if (!options.store.empty()) words.insert(words.end(), {"--store", options.store.string()});
  if (options.token) words.push_back("--token");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  err.flush();
  ::execv(server.c_str(), argv.data());
  err << "serve: cannot start " << server.string() << ": " << std::strerror(errno) << '\n';
  return kExitBadFile;
}

}  // namespace bestiaron
