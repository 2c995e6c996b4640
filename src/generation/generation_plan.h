// What generation needs of a template, worked out once when a creature is
// chosen or a roll starts instead of for every individual: the dice as whole
// counts, which characteristics can sum their faces as integers, the share
// of every hit location and the category of every skill.
#pragma once

#include <array>

#include "chaos/chaos_lines.h"
#include "generation/game_rules.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

struct CharacteristicPlan {
  int dice = 0;  // loopCount of the template's count
  float sides = 0;
  float addend = 0;
  float multiplier = 0;
  // Sides from 0 up, and dice x (whole sides + 1) at most 2^24: every face
  // and every partial sum is then a whole number a float holds exactly, so
  // the faces can be added as integers and give the float sum bit for bit.
  bool integerSum = false;
  // integerSum with four dice at most: the sides of dice 1 to 4, 0 for each
  // die beyond the count, whose value then adds nothing (0 x r is 0).
  bool fourDice = false;
  alignas(16) std::array<float, 4> sidesOfDie{};
};

struct GenerationPlan {
  std::array<CharacteristicPlan, kCharacteristics> characteristic{};
  // The dice of all seven together when their values fit into one take of
  // the random source, else 0 (the dice are then drawn one by one).
  int takenDice = 0;
  // takenDice above 0 and every characteristic fourDice.
  bool allFourDice = false;
  // Rows 1 to `locations` of the body's table; a row's share negated as the
  // float constant of its class, 0 for a row without a class (which takes
  // the location before it).
  int locations = 0;
  std::array<float, kMaxLocations> negativeShare{};
  // No row 1 to `locations` without a class.
  bool everyLocationShared = false;
  // Skills 1 to `skills`: the category 1 to 7 whose modifier is the skill's
  // base, 0 for a skill number without one (base 0).
  int skills = 0;
  std::array<int, kMaxSkills> skillCategory{};
  // Where in skillBase the skill's base stands: its number, 0 (whose base
  // is 0) for a number without a base.
  std::array<int, kMaxSkills> skillBaseIndex{};
  std::array<float, kMaxSkills> skillPercent{};
  // The table the chaos roll is made on; none for no chaos roll at all
  // (--chaos off): no value is drawn for it and no bonus applies.
  const ChaosLines* chaos = nullptr;
};

// With `chaosRoll` false, individuals of the plan get no chaos roll.
GenerationPlan planGeneration(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                              bool chaosRoll = true, const GameRules& rules = kGameRules);

// The negated share of an HP-share class 1 to 4 (the table's float
// constant); 0 for any other class.
inline float negativeShareOf(float shareClass, const GameRules& rules = kGameRules) {
  for (int c = 1; c < static_cast<int>(rules.negativeShare.size()); ++c)
    if (shareClass == static_cast<float>(c))
      return rules.negativeShare[static_cast<std::size_t>(c)];
  return 0;
}

// The HP-share class held as text in column 4 of a table row; 0 when the row
// gives none.
int shareClassOf(const HitLocationRow& row);

}  // namespace bestiaron
