// The statistics of a creature as text for a terminal of 80 columns (UTF-8),
// with the sheet's Japanese labels and a small histogram of each
// characteristic and of the hit points.
#pragma once

#include <string>

#include "library/builtin_tables.h"
#include "library/creature_template.h"
#include "stats/creature_stats.h"

namespace bestiaron::stats {

// Every line ends with "\n"; no line is wider than 80 columns, counting a
// full-width character as two.
std::string statsText(const CreatureStats& stats, const CreatureTemplate& tmpl,
                      const BuiltInTables& tables, const StatsSubject& subject);

}  // namespace bestiaron::stats
