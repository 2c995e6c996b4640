// generateCreature: one individual of the loaded template, in the order the
// rules give, since that order decides which random values go where. The
// steps are in traced_generation.h; this is the plain instance of them.
#include "generation/traced_generation.h"

namespace bestiaron {

void generateCreature(const GenerationPlan& plan, RandomSource& random, ChaosState& chaos,
                      GeneratedCreature& out) {
  NoTrace none;
  generateCreature(plan, random, chaos, out, none);
}

void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      RandomSource& random, ChaosState& chaos, GeneratedCreature& out) {
  generateCreature(planGeneration(tmpl, tables), random, chaos, out);
}

}  // namespace bestiaron
