// Generation: one individual of a loaded template.
#pragma once

#include <string>

#include "chaos/chaos_state.h"
#include "generation/generated_creature.h"
#include "generation/random_source.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

// Chaos roll, the seven characteristics, derived values, location hit
// points, category modifiers and skill values, in that order. Resets the
// chaos bonuses and chaosTwoLines first.
void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      RandomSource& random, ChaosState& chaos, GeneratedCreature& out);

// The damage-bonus text of a sum STR + SIZ; empty when the table has none.
std::string damageBonusText(float sum);
int strikeRankStep(float v);
float locationShare(float hitPoints, float shareClass);
float characteristicInfluence(float v, bool primary);

// Strike rank, attack, parry and armour of one weapon line.
WeaponLineValues weaponLineValues(const WeaponRow& weapon, const GeneratedCreature& creature);

}  // namespace bestiaron
