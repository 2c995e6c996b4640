// The `stats` command: load the creature, compute its exact statistics and
// write them.
#include "flow/commands/stats_command.h"

#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/creature_reference.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/creature_stats.h"
#include "stats/stats_json.h"
#include "stats/stats_text.h"

namespace bestiaron {

namespace {

// The one creature the words name, without a count.
CommandResult<ResolvedCreature> oneCreature(CreatureCatalogue& catalogue,
                                            const std::vector<std::string>& words) {
  CommandResult<std::vector<ResolvedCreature>> creatures =
      resolveCreatureReferences(catalogue, words);
  if (!creatures) return creatures.error();
  // No creature and several creatures both end here, and the test must come before front(), which
  // needs a vector that is not empty.
  if (creatures->size() != 1)
    return CommandError::usage("give one creature: CATEGORY ID, CATEGORY:ID or a name");
  // A count of 0 means the reference carried none, so even x1 is refused.
  if (creatures->front().count > 0)
    return CommandError::usage("the statistics are of one creature: give it without xCOUNT");
  return std::move(creatures->front());
}

}  // namespace

int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err) {
  CreatureCatalogue catalogue(options.dataDir);
  const CommandResult<ResolvedCreature> resolved = oneCreature(catalogue, options.creature);
  if (!resolved) return reportCommandError(catalogue, resolved.error(), "stats", err);
  reportUnsearchedFiles(catalogue, "stats", err);
  const CreatureMatch& creature = resolved->creature;
  const BuiltInTables& tables = sharedBuiltInTables();
  // Both creature and tmpl refer into the results held here, so resolved and loaded must live
  // until the output is written.
  const CommandResult<CreatureTemplate> loaded = loadCreature(catalogue, creature, tables);
  if (!loaded) return reportCommandError(catalogue, loaded.error(), "stats", err);
  const CreatureTemplate& tmpl = *loaded;
  // A chaos choice resolved with the reference wins over the command's option: if the reference
  // says false and the option is On, the statistics are made without chaos.
  const stats::CreatureStats s =
      stats::creatureStats(tmpl, tables, resolved->chaos.value_or(options.chaos == ChaosRoll::On));
  const stats::StatsSubject subject{creature.category, creature.id, creature.name};
  if (options.format == ReportFormat::Json)
    out << stats::statsJson(s, tmpl, tables, subject) << '\n';
  else
    out << stats::statsText(s, tmpl, tables, subject);
  // The stream is tested only after everything is written, so output that was lost turns an
  // otherwise good run into kExitBadFile.
  return outputLost(out) ? kExitBadFile : kExitOk;
}

}  // namespace bestiaron
