// The commands of the command line run on the words a request was turned
// into, with string streams for their output: the API answers what the
// command line prints for the same words, through the same entry point.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bestiaron::web {

struct CommandResult {
  int status = 0;  // the command's exit status
  std::string out;
  std::string err;
};

// `words` as after `bestiaron`: the command, its options, "--" and its
// positional words (roll, stats, find, list). `dataDir` is the server's
// own, never a word of a request.
CommandResult runCommandWords(const std::vector<std::string>& words,
                              const std::filesystem::path& dataDir);

}  // namespace bestiaron::web
