// The rules that live as code, read off generation's own functions by
// calling them with chosen values: what each category modifier is made of,
// and how each of a weapon line's four values comes about. The explanation
// of a roll and the printed tables take them from here, so neither can
// disagree with what a roll does.
#pragma once

#include <array>

#include "library/creature_template.h"

namespace bestiaron {

// The part a characteristic plays in a category modifier.
enum class Influence {
  None,
  Primary,              // adds v - 10
  Secondary,            // adds INT(v x 0.5 - 4.5), at most 10
  SubtractedPrimary,    // takes v - 10 away
  SubtractedSecondary,  // takes the secondary influence away
};

// [category 1 to 7][characteristic 0 to 6, STR to APP]; row 0 unused.
using CategoryInfluences = std::array<std::array<Influence, kCharacteristics>, 8>;

// Read once, from setSkillValues.
const CategoryInfluences& categoryInfluences();

// How one of a weapon line's values comes about.
enum class WeaponRule {
  Term,            // the line's own number as it stands
  Modifier,        // the number plus a category modifier
  BaseStrikeRank,  // the number plus the base strike rank
  DexStrikeRank,   // the DEX strike rank in place of the number
  Fixed,           // a constant, whatever the creature (a "none" shown as 0, strike rank 10)
  Other,           // none of these (numbers too large to tell apart)
};

struct WeaponValueRule {
  WeaponRule rule = WeaponRule::Term;
  int category = 0;  // Modifier: the category 1 to 7 whose modifier is added
};

struct WeaponLineRules {
  WeaponValueRule strikeRank;
  WeaponValueRule attack;
  WeaponValueRule parry;
  WeaponValueRule armour;
};

// Read off weaponLineValues for the numbers of `weapon`.
WeaponLineRules weaponLineRules(const WeaponRow& weapon);

}  // namespace bestiaron
