// The `stats` command: load the creature, compute its exact statistics and
// write them.
#include "flow/stats_command.h"

#include "flow/command_output.h"
#include "flow/commands.h"
#include "flow/creature_reference.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/creature_stats.h"
#include "stats/stats_json.h"
#include "stats/stats_text.h"

namespace bestiaron {

int runStats(const StatsOptions& options, std::ostream& out, std::ostream& err) {
  CreatureCatalogue catalogue(options.dataDir);
  std::vector<ResolvedCreature> creatures;
  try {
    creatures = resolveCreatureReferences(catalogue, options.creature);
    // Thrown inside the try so that a wrong number of creatures ends like an unresolvable
    // reference: a message on err and kExitUsage.
    if (creatures.size() != 1)
      throw ReferenceError("give one creature: CATEGORY ID, CATEGORY:ID or a name");
    // The test is against 0, not 1, so a count of 1 is refused as well; 0 stands for no count
    // given.
    if (creatures.front().count > 0)
      throw ReferenceError("the statistics are of one creature: give it without xCOUNT");
  } catch (const ReferenceError& e) {
    reportUnsearchedFiles(catalogue, "stats", err);
    err << "stats: " << e.what() << '\n';
    return kExitUsage;
  }
  reportUnsearchedFiles(catalogue, "stats", err);
  const CreatureMatch& creature = creatures.front().creature;
  const BuiltInTables& tables = sharedBuiltInTables();
  // From here on nothing is caught: a failure to read or load leaves as an exception before
  // anything has been written to out.
  const CreatureFileBytes listFile(creatureFilePath(options.dataDir, creature.category));
  const CreatureIndex& list = catalogue.index(creature.category);
  CreatureTemplate tmpl;
  loadCreatureTemplate(listFile, list, creature.id, tables, tmpl);
  const stats::CreatureStats s = stats::creatureStats(tmpl, tables, options.chaos);
  const stats::StatsSubject subject{creature.category, creature.id, creature.name};
  // Every format other than "json" gets the text form, without an error. Only the JSON has its
  // line end added here.
  if (options.format == "json")
    out << stats::statsJson(s, tmpl, tables, subject) << '\n';
  else
    out << stats::statsText(s, tmpl, tables, subject);
  // The status waits for the output to be finished, so statistics that could not be written do not
  // end as kExitOk.
  return finishOutput(out, err, "stats") ? kExitOk : kExitBadFile;
}

}  // namespace bestiaron
