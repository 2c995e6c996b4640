// One rolled individual of the loaded template.
#pragma once

#include <array>
#include <string>

#include "generation/game_rules.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

struct GeneratedCreature {
  std::array<float, kCharacteristics> charValue{};  // STR..APP, chaos bonus included
  float magicPoints = 0;
  float fatiguePoints = 0;
  float hitPoints = 0;
  // "-1d4", "   0", " 2d6", "124d6", or empty when STR + SIZ lies outside
  // the table (shown as a blank field); the sheet shows its last four.
  std::string damageBonus;
  float dexStrikeRank = 0;
  float baseStrikeRank = 0;
  std::array<float, kMaxLocations> locationHp{};
  std::array<float, kSkillCategories> categoryModifier{};  // the categories 1 to 7 at 0 to 6
  std::array<float, kSkills + 1> skillBase{};              // by skill number 0 to 35
  std::array<float, kMaxSkills> skillValue{};
};

// The four numbers a weapon line shows.
using WeaponLineValues = WeaponColumns<float>;

}  // namespace bestiaron
