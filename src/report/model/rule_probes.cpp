// Reading the rules off generation's functions.
#include "report/model/rule_probes.h"

#include <stdexcept>

#include "generation/generate.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"

namespace bestiaron {

namespace {

// Raising one characteristic from 10 (where every influence is 0) to 12
// moves a modifier by 2 where it enters with its primary influence and by 1
// with its secondary one, added or taken away.
CategoryInfluences readCategoryInfluences() {
  CategoryInfluences influences{};
  const CreatureTemplate noSkills;
  GeneratedCreature creature;
  for (int k = 0; k < kCharacteristics; ++k) {
    creature.charValue.fill(10);
    creature.charValue[static_cast<std::size_t>(k)] = 12;
    setSkillValues(noSkills, creature);
    for (int c = 1; c <= kSkillCategories; ++c) {
      const float delta = creature.categoryModifier[static_cast<std::size_t>(c)];
      Influence& part = influences[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
      if (delta == 2)
        part = Influence::Primary;
      else if (delta == 1)
        part = Influence::Secondary;
      else if (delta == -2)
        part = Influence::SubtractedPrimary;
      else if (delta == -1)
        part = Influence::SubtractedSecondary;
      else if (delta != 0)
        throw std::logic_error("a category modifier of a kind that cannot be told");
    }
  }
  return influences;
}

// A creature whose category modifiers and strike ranks are all different
// and far apart, or all 0.
GeneratedCreature probeCreature(bool distinct) {
  GeneratedCreature creature;
  if (!distinct) return creature;
  for (int c = 1; c <= kSkillCategories; ++c)
    creature.categoryModifier[static_cast<std::size_t>(c)] = static_cast<float>(1000 * c);
  creature.baseStrikeRank = 100000;
  creature.dexStrikeRank = 200000;
  return creature;
}

// The rule of one value, from what it is on the creature of zeros (`zero`)
// and on the distinct one (`distinct`); `term` is the line's own number.
WeaponValueRule ruleOf(float term, float zero, float distinct) {
  if (zero == distinct) return {zero == term ? WeaponRule::Term : WeaponRule::Fixed, 0};
  const float added = distinct - zero;
  // The DEX strike rank replaces the number: on the creature of zeros the
  // value is 0, whatever the number.
  if (added == 200000 && zero == 0) return {WeaponRule::DexStrikeRank, 0};
  if (zero != term) return {WeaponRule::Other, 0};
  if (added == 100000) return {WeaponRule::BaseStrikeRank, 0};
  for (int c = 1; c <= kSkillCategories; ++c)
    if (added == static_cast<float>(1000 * c)) return {WeaponRule::Modifier, c};
  return {WeaponRule::Other, 0};
}

}  // namespace

const CategoryInfluences& categoryInfluences() {
  static const CategoryInfluences influences = readCategoryInfluences();
  return influences;
}

WeaponLineRules weaponLineRules(const WeaponRow& weapon) {
  static const GeneratedCreature zeros = probeCreature(false);
  static const GeneratedCreature distinct = probeCreature(true);
  const WeaponLineValues a = weaponLineValues(weapon, zeros);
  const WeaponLineValues b = weaponLineValues(weapon, distinct);
  WeaponLineRules rules;
  rules.strikeRank = ruleOf(weapon.weaponStrikeRank, a.strikeRank, b.strikeRank);
  rules.attack = ruleOf(weapon.weaponAttack, a.attack, b.attack);
  rules.parry = ruleOf(weapon.weaponParry, a.parry, b.parry);
  rules.armour = ruleOf(weapon.weaponArmour, a.armour, b.armour);
  return rules;
}

}  // namespace bestiaron
