// generateCreature: the chaos roll and generation, one after the other.
#include "report/generate_creature.h"

#include "chaos/chaos.h"
#include "generation/generate.h"

namespace bestiaron {

void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      RandomSource& random, ChaosState& chaos, GeneratedCreature& out) {
  chaos.chaosBonus.fill(0);
  // The old sheet cleared chaosTwoLines after showing the lines; clearing it
  // here instead gives the same screens and keeps it readable after the sheet
  // (for JSON and for saving), so the first roll is always 1D100.
  chaos.chaosTwoLines = 0;
  rollChaosFeature(chaos, random);
  generateCreatureValues(tmpl, tables, random, chaos.chaosBonus, out);
}

}  // namespace bestiaron
