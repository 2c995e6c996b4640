// One individual of a loaded template: its chaos features, then its values,
// in the order of the rules, which decides which random values go where.
#pragma once

#include "chaos/chaos_state.h"
#include "dice/random_source.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

// Resets the chaos bonuses and chaosTwoLines, rolls the chaos feature table,
// then the seven characteristics, derived values, location hit points,
// category modifiers and skill values.
void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      RandomSource& random, ChaosState& chaos, GeneratedCreature& out);

}  // namespace bestiaron
