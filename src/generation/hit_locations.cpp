// Hit points of every hit location: the creature's total shared out by the
// HP-share class of each row of its body's hit-location table.
#include "generation/traced_generation.h"

namespace bestiaron {

void shareOutLocationHp(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                        GeneratedCreature& creature) {
  generation_detail::shareOutLocationHp(planGeneration(tmpl, tables), creature);
}

}  // namespace bestiaron
