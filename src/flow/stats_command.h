// The `stats` command without its command line: exact statistics of one
// creature on an output stream, as text or JSON.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace bestiaron {

struct StatsOptions {
  int category = 0;
  int id = 0;
  std::filesystem::path dataDir;
  bool chaos = true;
  std::string format = "text";  // "text" or "json"
};

// Statistics of creature options.id of options.category; returns the exit
// status. Creature-file failures propagate as CreatureFileError.
int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err);

// CATEGORY and ID from the command line: either two words, or one of the
// form CATEGORY:ID. Empty when they are neither.
std::optional<std::pair<int, int>> parseCreatureArguments(const std::vector<std::string>& words);

}  // namespace bestiaron
