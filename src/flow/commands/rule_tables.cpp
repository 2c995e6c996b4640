// The rules as tables, from the table of the game's rules and the rule
// functions that read it.
#include "flow/commands/rule_tables.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "generation/generate.h"
#include "generation/generated_creature.h"
#include "text/codec.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// Runs of equal results of f over from..last; the last run is open ("and
// more") when it reaches `last`.
std::vector<RuleStep> runsOf(int from, int last, const std::function<std::string(int)>& f) {
  std::vector<RuleStep> steps;
  for (int v = from; v <= last; ++v) {
    const std::string result = f(v);
    if (!steps.empty() && steps.back().result == result)
      steps.back().to = v;
    else
      steps.push_back({v, v, result});
  }
  if (!steps.empty() && steps.back().to == last) steps.back().to = -1;
  return steps;
}

// The part each characteristic plays in each modifier, in characteristic
// order.
void readCategories(const GameRules& game, RuleTables& rules) {
  for (int c = 1; c <= kSkillCategories; ++c) {
    CategoryRule& rule = rules.category[static_cast<std::size_t>(c)];
    const CategoryFormula& formula = game.category[static_cast<std::size_t>(c - 1)];
    for (int k = 0; k < kCharacteristics; ++k) {
      switch (formula.influenceOf(k)) {
        case Influence::Primary:
          rule.primary.push_back(k);
          break;
        case Influence::Secondary:
          rule.secondary.push_back(k);
          break;
        case Influence::SubtractedPrimary:
          rule.subtracted.push_back(k);
          break;
        case Influence::SubtractedSecondary:
          throw std::logic_error("a category modifier of a kind the tables cannot tell");
        case Influence::None:
          break;
      }
    }
  }
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The strike-rank terms that stand for a rule of their own.
void readStrikeRankSentinels(const GameRules& game, RuleTables& rules) {
  const WeaponColumnRule& strikeRank = game.weapon.strikeRank;
  for (int k = 0; k < strikeRank.sentinelCount; ++k) {
    const WeaponSentinel& s = strikeRank.sentinels[static_cast<std::size_t>(k)];
    rules.strikeRankSentinels.emplace_back(
        static_cast<int>(s.number),
        s.rule.rule == WeaponRule::DexStrikeRank
            ? std::string("the DEX strike rank")
            : "strike rank " + std::to_string(static_cast<int>(s.rule.value)));
  }
}

void readDamageBonus(const GameRules& game, RuleTables& rules) {
  for (const DamageBonusStep& step : game.damageBonus)
    rules.damageBonus.push_back(
        {static_cast<int>(step.from), static_cast<int>(step.to), trimmed(step.text)});
  // Seven steps of dice: far enough that the last ones show how the table goes on.
  const int every = static_cast<int>(game.damageBonusDiceEvery);
  for (int k = 0; k < 7; ++k) {
    const int from = static_cast<int>(game.damageBonusDiceFrom) + k * every;
    rules.damageBonus.push_back(
        {from, from + every - 1,
         std::to_string(static_cast<int>(game.damageBonusFirstDice) + k) + "d6"});
  }
  rules.damageBonusRepeat = every;
}

// From 0: the values below a step, or between two, give 0.
void readStrikeRankSteps(const GameRules& game, RuleTables& rules) {
  int next = 0;
  for (const StrikeRankStep& step : game.strikeRank) {
    const int from = static_cast<int>(std::ceil(step.from));
    if (from > next) rules.strikeRankStep.push_back({next, from - 1, "0"});
    const bool open = step.to == std::numeric_limits<float>::infinity();
    const int to = open ? -1 : static_cast<int>(std::floor(step.to));
    rules.strikeRankStep.push_back({from, to, std::to_string(step.step)});
    next = to + 1;
  }
}

}  // namespace

RuleTables ruleTables(const GameRules& game) {
  RuleTables rules;
  readCategories(game, rules);
  for (int n = 1; n <= kSkills; ++n)
    rules.skillCategory[static_cast<std::size_t>(n)] = categoryOfSkill(n, game);
  rules.attackCategory = game.weapon.attack.usual.category;
  rules.parryCategory = game.weapon.parry.usual.category;
  readStrikeRankSentinels(game, rules);
  rules.secondaryInfluence = runsOf(0, 40, [](int v) {
    return std::to_string(static_cast<int>(characteristicInfluence(static_cast<float>(v), false)));
  });
  readDamageBonus(game, rules);
  readStrikeRankSteps(game, rules);
  for (int c = 1; c <= 4; ++c)
    for (std::size_t k = 0; k < RuleTables::kShareExamples.size(); ++k)
      rules.shareExample[static_cast<std::size_t>(c)][k] = static_cast<int>(locationShare(
          static_cast<float>(RuleTables::kShareExamples[k]), static_cast<float>(c), game));
  return rules;
}

}  // namespace bestiaron
