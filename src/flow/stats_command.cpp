// The `stats` command: load the creature, compute its exact statistics and
// write them.
#include "flow/stats_command.h"

#include <charconv>

#include "flow/command_output.h"
#include "flow/commands.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/creature_stats.h"
#include "stats/stats_json.h"
#include "stats/stats_text.h"

namespace bestiaron {

namespace {

std::optional<int> wholeNumber(std::string_view text) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<std::pair<int, int>> parseCreatureArguments(const std::vector<std::string>& words) {
  std::string_view first, second;
  if (words.size() == 2) {
    first = words[0];
    second = words[1];
  } else if (words.size() == 1) {
    const std::size_t colon = words[0].find(':');
    if (colon == std::string::npos) return std::nullopt;
    first = std::string_view(words[0]).substr(0, colon);
    second = std::string_view(words[0]).substr(colon + 1);
  } else {
    return std::nullopt;
  }
  const auto category = wholeNumber(first), id = wholeNumber(second);
  if (!category || !id) return std::nullopt;
  return std::make_pair(*category, *id);
}

int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err) {
  if (options.category < 1 || options.category > 3) {
    err << "stats: CATEGORY must be 1, 2 or 3, not " << options.category << '\n';
    return kExitUsage;
  }
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes listFile(creatureFilePath(options.dataDir, options.category));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  if (options.id < 1 || options.id > list.count()) {
    err << "stats: no creature " << options.id << " in "
        << creatureFilePath(options.dataDir, options.category).string() << ", which holds "
        << list.count() << (list.count() == 1 ? " creature\n" : " creatures\n");
    return kExitUsage;
  }
  CreatureTemplate tmpl;
  loadCreatureTemplate(listFile, list, options.id, tables, tmpl);
  const stats::CreatureStats s = stats::creatureStats(tmpl, tables, options.chaos);
  const stats::StatsSubject subject{options.category, options.id, list.creatureName(options.id)};
  if (options.format == "json")
    out << stats::statsJson(s, tmpl, tables, subject) << '\n';
  else
    out << stats::statsText(s, tmpl, tables, subject);
  return finishOutput(out, err, "stats") ? kExitOk : kExitBadFile;
}

}  // namespace bestiaron
