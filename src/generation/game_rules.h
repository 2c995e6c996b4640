// The game's rules that are numbers rather than data files: what each
// category modifier is made of, which skill numbers take which category, how
// a weapon line's four values come about, the HP share of each location
// class, the damage-bonus and the strike-rank steps. Generation, the exact
// statistics, the explanation of a roll and `tables` all read this one
// table, so a rule changed here changes every one of them. The readers take
// the table as a parameter whose default is kGameRules (generation as a
// template argument, so that the real table costs nothing at run time).
#pragma once

#include <array>
#include <initializer_list>
#include <limits>

#include "library/builtin_tables.h"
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

inline constexpr bool isPrimary(Influence i) {
  return i == Influence::Primary || i == Influence::SubtractedPrimary;
}
inline constexpr bool isSubtracted(Influence i) {
  return i == Influence::SubtractedPrimary || i == Influence::SubtractedSecondary;
}

struct InfluenceRule {
  Characteristic characteristic = kStr;
  Influence influence = Influence::None;
};

// One category modifier: its terms in the order generation adds them (the
// order decides the float sum's rounding), the first one added to 0.
struct CategoryFormula {
  std::array<InfluenceRule, kCharacteristics> terms{};
  int termCount = 0;

  constexpr Influence influenceOf(int characteristic) const {
    for (int t = 0; t < termCount; ++t)
      if (terms[static_cast<std::size_t>(t)].characteristic == characteristic)
        return terms[static_cast<std::size_t>(t)].influence;
    return Influence::None;
  }
};

// The skill numbers first to last take the modifier of `category` (1 to 7).
struct SkillRange {
  int first;
  int last;
  int category;
};

// How one of a weapon line's values comes about.
enum class WeaponRule {
  Term,            // the line's own number as it stands
  Modifier,        // the number plus a category modifier
  BaseStrikeRank,  // the number plus the base strike rank
  DexStrikeRank,   // the DEX strike rank in place of the number
  Fixed,           // a constant, whatever the creature (a "none" shown as 0, strike rank 10)
};

struct WeaponValueRule {
  WeaponRule rule = WeaponRule::Term;
  int category = 0;  // Modifier: the category 1 to 7 whose modifier is added
  float value = 0;   // Fixed: the value shown
};

// A number of a weapon line that stands for a rule of its own (-1 for
// "none", -1 to -3 of a strike rank) instead of being counted.
struct WeaponSentinel {
  float number = 0;
  WeaponValueRule rule;  // Fixed or DexStrikeRank
};

struct WeaponColumnRule {
  WeaponValueRule usual;
  std::array<WeaponSentinel, 3> sentinels{};
  int sentinelCount = 0;

  constexpr WeaponValueRule ruleFor(float number) const {
    for (int k = 0; k < sentinelCount; ++k)
      if (sentinels[static_cast<std::size_t>(k)].number == number)
        return sentinels[static_cast<std::size_t>(k)].rule;
    return usual;
  }
};

// A weapon line's four values, each from the line's own number.
template <class T>
struct WeaponColumns {
  T strikeRank{};
  T attack{};
  T parry{};
  T armour{};
};
using WeaponLineRules = WeaponColumns<WeaponValueRule>;

// A run of sums STR + SIZ with the same damage-bonus text (four characters).
struct DamageBonusStep {
  float from;
  float to;
  char text[5];
};

// A run of DEX or SIZ values with the same strike-rank step.
struct StrikeRankStep {
  float from;
  float to;
  int step;
};

struct GameRules {
  // [category 1 to 7 at 0 to 6]
  std::array<CategoryFormula, kSkillCategories> category;
  // The skill numbers of each category. For 25 to 34 the categories are this
  // program's own choice: repair, sleight of hand, hiding objects and playing
  // take magic (4), listening, sight, search and tracking take manipulation
  // (5), hiding and sneaking take perception (6). No skill takes stealth (7),
  // which is shown and used nowhere else; 0 and 35 take none.
  std::array<SkillRange, 6> skillRanges;
  WeaponColumns<WeaponColumnRule> weapon;
  // The negated share of each HP-share class 1 to 4 ([0]: no class), as the
  // float constant generation multiplies by before the floor: from 300 hit
  // points on this makes class 2 one higher at some multiples of 100 (300
  // gives 100), and that is the rule, not an error to correct.
  std::array<float, 5> negativeShare;
  // The damage bonus of STR + SIZ: these steps, then from diceFrom one d6
  // more for each diceEvery, from firstDice d6.
  std::array<DamageBonusStep, 4> damageBonus;
  float damageBonusDiceFrom;
  float damageBonusDiceEvery;
  float damageBonusFirstDice;
  // The steps of DEX or SIZ; 0 outside all of them.
  std::array<StrikeRankStep, 4> strikeRank;
};

namespace game_rules_detail {

constexpr CategoryFormula formula(std::initializer_list<InfluenceRule> terms) {
  CategoryFormula f;
  for (const InfluenceRule& t : terms) f.terms[static_cast<std::size_t>(f.termCount++)] = t;
  return f;
}

inline constexpr Influence P = Influence::Primary;
inline constexpr Influence S = Influence::Secondary;
inline constexpr Influence minusP = Influence::SubtractedPrimary;

}  // namespace game_rules_detail

inline constexpr GameRules kGameRules = [] {
  using namespace game_rules_detail;
  GameRules r{};
  r.category = {
      formula({{kStr, S}, {kSiz, minusP}, {kDex, P}}),       // 運動
      formula({{kInt, P}, {kPow, S}, {kApp, S}}),            // 交渉
      formula({{kInt, P}}),                                  // 知識
      formula({{kInt, P}, {kPow, P}, {kDex, S}}),            // 魔術
      formula({{kInt, P}, {kDex, P}, {kStr, S}}),            // 操作
      formula({{kInt, P}, {kPow, S}, {kCon, S}}),            // 知覚
      formula({{kDex, P}, {kSiz, minusP}, {kPow, minusP}}),  // 隠密
  };
  r.skillRanges = {{{1, 7, 1}, {8, 12, 2}, {13, 24, 3}, {25, 28, 4}, {29, 32, 5}, {33, 34, 6}}};
  const WeaponSentinel none{-1, {WeaponRule::Fixed, 0, 0}};
  r.weapon.strikeRank = {{WeaponRule::BaseStrikeRank, 0},
                         {{{-1, {WeaponRule::DexStrikeRank, 0, 0}},
                           {-2, {WeaponRule::Fixed, 0, 10}},
                           {-3, {WeaponRule::Fixed, 0, 0}}}},
                         3};
  r.weapon.attack = {{WeaponRule::Modifier, 5}, {{none}}, 1};
  r.weapon.parry = {{WeaponRule::Modifier, 1}, {{none}}, 1};
  r.weapon.armour = {{WeaponRule::Term, 0}, {{none}}, 1};
  r.negativeShare = {0, -0.4f, -0.33f, -0.25f, -0.16f};
  r.damageBonus = {{{1, 12, "-1d4"}, {13, 24, "   0"}, {25, 32, " 1d4"}, {33, 40, " 1d6"}}};
  r.damageBonusDiceFrom = 41;
  r.damageBonusDiceEvery = 16;
  r.damageBonusFirstDice = 2;
  r.strikeRank = {
      {{1, 9, 4}, {10, 15, 3}, {16, 19, 2}, {20, std::numeric_limits<float>::infinity(), 1}}};
  return r;
}();

// What the readers rely on: categories 1 to 7, skill ranges within 1 to 35
// and in order, steps that rise, a share for each class.
constexpr bool wellFormed(const GameRules& r) {
  int lastSkill = 0;
  for (const SkillRange& range : r.skillRanges) {
    if (range.first <= lastSkill || range.last < range.first || range.last >= kSkills) return false;
    if (range.category < 1 || range.category > kSkillCategories) return false;
    lastSkill = range.last;
  }
  for (const CategoryFormula& f : r.category)
    if (f.termCount < 0 || f.termCount > kCharacteristics) return false;
  for (const WeaponColumnRule* c :
       {&r.weapon.strikeRank, &r.weapon.attack, &r.weapon.parry, &r.weapon.armour}) {
    if (c->sentinelCount < 0 || c->sentinelCount > static_cast<int>(c->sentinels.size()))
      return false;
    if (c->usual.rule == WeaponRule::Modifier &&
        (c->usual.category < 1 || c->usual.category > kSkillCategories))
      return false;
  }
  if (r.negativeShare[0] != 0) return false;
  for (std::size_t k = 1; k < r.damageBonus.size(); ++k)
    if (r.damageBonus[k].from <= r.damageBonus[k - 1].to) return false;
  for (std::size_t k = 1; k < r.strikeRank.size(); ++k)
    if (r.strikeRank[k].from <= r.strikeRank[k - 1].to) return false;
  return r.damageBonusDiceFrom > r.damageBonus.back().to && r.damageBonusDiceEvery > 0;
}
static_assert(wellFormed(kGameRules));

// The category (1 to 7) whose modifier a skill number is the base of; 0 for none.
constexpr int categoryOfSkill(int number, const GameRules& rules = kGameRules) {
  for (const SkillRange& range : rules.skillRanges)
    if (number >= range.first && number <= range.last) return range.category;
  return 0;
}

// How each value of `weapon` comes about.
constexpr WeaponLineRules weaponLineRules(const WeaponRow& weapon,
                                          const GameRules& rules = kGameRules) {
  return {rules.weapon.strikeRank.ruleFor(weapon.weaponStrikeRank),
          rules.weapon.attack.ruleFor(weapon.weaponAttack),
          rules.weapon.parry.ruleFor(weapon.weaponParry),
          rules.weapon.armour.ruleFor(weapon.weaponArmour)};
}

}  // namespace bestiaron
