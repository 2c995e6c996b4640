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

// What the server gives every command, never a word of a request.
struct CommandPlaces {
  std::filesystem::path dataDir;
  std::filesystem::path store;  // empty: the command line's own default
};

// `words` as after `bestiaron`: the command, its options, "--" and its
// positional words (roll, stats, find, list; keep, encounters, show, track).
// The command gets the server's folder and store before the "--".
CommandResult runCommandWords(const std::vector<std::string>& words, const CommandPlaces& places);

}  // namespace bestiaron::web
