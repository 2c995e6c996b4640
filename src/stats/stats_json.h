// The statistics of a creature as one JSON object (UTF-8), shaped like a
// `roll` JSON line with every number replaced by its distribution.
#pragma once

#include <string>

#include "library/builtin_tables.h"
#include "library/creature_template.h"
#include "stats/creature_stats.h"

namespace bestiaron::stats {

// One line, without its line end.
std::string statsJson(const CreatureStats& stats, const CreatureTemplate& tmpl,
                      const BuiltInTables& tables, const StatsSubject& subject);

}  // namespace bestiaron::stats
