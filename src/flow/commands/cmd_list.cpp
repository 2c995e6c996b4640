// The `list` command: the creatures of one category, as text or JSON.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "flow/commands/commands.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_index.h"
#include "text/codec.h"

namespace bestiaron {

// An id is the creature's place in the index, counted from 1. A file without creatures gives an
// empty array in JSON and no output as text. Errors of the scan are not caught here but pass to
// the caller.
int runList(const ListOptions& opts, std::ostream& out) {
  const CreatureIndex list = scanCreatureHeaders(creatureFileIn(opts.dataDir, opts.category));
  if (opts.format == ReportFormat::Json) {
    auto entries = nlohmann::json::array();
    for (int i = 1; i <= list.count(); ++i)
      entries.push_back({{"id", i}, {"name", sjis::toUtf8(list.creatureName(i))}});
    out << entries.dump(2) << '\n';
    return kExitOk;
  }
  // Text goes through printableUtf8, where the JSON above takes toUtf8 and leaves escaping to
  // dump.
  for (int i = 1; i <= list.count(); ++i)
    out << i << '\t' << sjis::printableUtf8(list.creatureName(i)) << '\n';
  return kExitOk;
}

}  // namespace bestiaron
