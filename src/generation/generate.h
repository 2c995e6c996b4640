// Generation: the values of one individual of a loaded template, once its
// chaos features are rolled (generateCreature of report/generate_creature.h
// does both, in the order of the rules).
#pragma once

#include <array>
#include <string>

#include "dice/random_source.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

// The seven characteristics (each raised by its chaos bonus, [1] to [7] of
// `chaosBonus`: STR to APP), derived values, location hit points, category
// modifiers and skill values, in that order.
void generateCreatureValues(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                            RandomSource& random, const std::array<float, 8>& chaosBonus,
                            GeneratedCreature& out);

// The damage-bonus text of a sum STR + SIZ, four characters ("-1d4", "   0",
// " 2d6", "10d6"); empty when the table has none (below 1, 12.5, 40.5).
std::string damageBonusText(float sum);
// 4 for 1 to 9, 3 for 10 to 15, 2 for 16 to 19, 1 from 20, else 0.
int strikeRankStep(float v);

// The hit points of one location: hitPoints times the share of its class
// (1 to 4), rounded up through a single-precision product; 0 for any other
// class.
float locationShare(float hitPoints, float shareClass);
// Step 10: locationHp of rows 1 to locationCount from hitPoints.
void shareOutLocationHp(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                        GeneratedCreature& creature);

// One characteristic's part of a category modifier: v - 10 when primary,
// INT(v / 2 - 4.5) up to 10 when secondary.
float characteristicInfluence(float v, bool primary);
// Step 11: categoryModifier, skillBase and skillValue from the
// characteristics.
void setSkillValues(const CreatureTemplate& tmpl, GeneratedCreature& creature);

// Strike rank, attack, parry and armour of one weapon line.
WeaponLineValues weaponLineValues(const WeaponRow& weapon, const GeneratedCreature& creature);

}  // namespace bestiaron
