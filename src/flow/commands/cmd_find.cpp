// The `find` command: every creature of the three files whose name holds a
// text, as CATEGORY:ID and name, or as JSON.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/creature_reference.h"
#include "text/codec.h"

namespace bestiaron {

int runFind(const FindOptions& options, std::ostream& out, std::ostream& err) {
  if (const auto message = notUtf8Message(options.text)) {
    err << "find: " << *message << '\n';
    return kExitUsage;
  }
  CreatureCatalogue catalogue(options.dataDir);
  const std::vector<CreatureMatch> found = findCreatures(catalogue, options.text);
  reportUnsearchedFiles(catalogue, "find", err);
  // Three files that could not be read: nothing was searched.
  if (catalogue.failures().size() == 3) return kExitBadFile;
  std::string report;
  if (options.format == ReportFormat::Json) {
    auto entries = nlohmann::json::array();
    for (const CreatureMatch& c : found)
      entries.push_back({{"category", c.category}, {"id", c.id}, {"name", sjis::toUtf8(c.name)}});
    report = entries.dump(2) + '\n';
  } else {
    for (const CreatureMatch& c : found)
      report += std::to_string(c.category) + ":" + std::to_string(c.id) + '\t' +
                sjis::printableUtf8(c.name) + '\n';
  }
  return writeReport(out, report) ? kExitOk : kExitBadFile;
}

}  // namespace bestiaron
