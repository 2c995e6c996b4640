// The rules a creature file's author needs, as tables: the skills with the
// category each takes its modifier from, what each category modifier is made
// of, the damage-bonus and strike-rank steps, the HP shares of the
// hit-location classes. They are made from the table of the game's rules
// (and the step functions generation calls), so they cannot disagree with
// what a roll does; the body types and the chaos features are typed tables
// already and are read as they are.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "generation/game_rules.h"
#include "library/builtin_tables.h"
#include "library/creature_template.h"

namespace bestiaron {

// A run of whole values that give the same result: [from, to], `to` -1 for
// "and more".
struct RuleStep {
  int from = 0;
  int to = 0;
  std::string result;
};

struct CategoryRule {
  // Characteristics 0 to 6 (STR to APP) by the part they play.
  std::vector<int> primary;
  std::vector<int> secondary;
  std::vector<int> subtracted;
};

struct RuleTables {
  std::array<CategoryRule, 8> category;          // 1 to 7, [0] unused
  std::array<int, kSkills + 1> skillCategory{};  // 1 to 35: category, 0 for none
  std::vector<RuleStep> secondaryInfluence;      // of a characteristic 0 and up
  std::vector<RuleStep> damageBonus;             // of STR + SIZ, from 1
  int damageBonusRepeat = 0;                     // the last steps' width: one d6 more each
  std::vector<RuleStep> strikeRankStep;          // of DEX or SIZ, from 0
  int attackCategory = 0;                        // whose modifier a weapon line's attack takes
  int parryCategory = 0;                         // and its parry
  // The strike-rank terms that stand for a rule of their own, in the
  // table's order: the term and what it gives ("the DEX strike rank",
  // "strike rank 10").
  std::vector<std::pair<int, std::string>> strikeRankSentinels;
  // The hit points of a location of each HP-share class 1 to 4, for a
  // creature of kShareExamples[k] hit points.
  static constexpr std::array<int, 3> kShareExamples = {10, 15, 20};
  std::array<std::array<int, 3>, 5> shareExample{};
};

RuleTables ruleTables(const GameRules& game = kGameRules);

}  // namespace bestiaron
