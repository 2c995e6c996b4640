// The seven skill category modifiers, the skill bases and values, and the
// values a weapon line shows.
#include "generation/traced_generation.h"

namespace bestiaron {

void setSkillValues(const CreatureTemplate& tmpl, GeneratedCreature& creature) {
  // The skills do not depend on the tables; an empty set serves.
  static const BuiltInTables none;
  generation_detail::setSkillValues(planGeneration(tmpl, none), creature);
}

WeaponLineValues weaponLineValues(const WeaponRow& weapon, const GeneratedCreature& creature) {
  const float a = weapon.weaponAttack;
  const float p = weapon.weaponParry;
  const float r = weapon.weaponArmour;
  const float s = weapon.weaponStrikeRank;
  WeaponLineValues v;
  v.attack = a + creature.categoryModifier[5];
  v.parry = p + creature.categoryModifier[1];
  v.armour = r;
  v.strikeRank = s + creature.baseStrikeRank;
  if (r == -1) v.armour = 0;
  if (a == -1) v.attack = 0;
  if (s == -1) v.strikeRank = creature.dexStrikeRank;
  if (s == -2) v.strikeRank = 10;
  if (s == -3) v.strikeRank = 0;
  if (p == -1) v.parry = 0;
  return v;
}

}  // namespace bestiaron
