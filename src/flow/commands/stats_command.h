// The `stats` command without its command line: exact statistics of one
// creature on an output stream, as text or JSON.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "flow/commands/commands.h"

namespace bestiaron {

struct StatsOptions {
  // The creature as given: CATEGORY ID, or one reference (CATEGORY:ID or a
  // name, without a count).
  std::vector<std::string> creature;
  std::filesystem::path dataDir;
  ChaosRoll chaos = ChaosRoll::On;
  ReportFormat format = ReportFormat::Text;
};

// Statistics of the creature options.creature names; returns the exit
// status. Creature-file failures propagate as CreatureFileError.
int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bestiaron
