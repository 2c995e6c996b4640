// The rules as tables, read off generation's own functions.
#include "flow/commands/rule_tables.h"

#include <functional>
#include <set>
#include <stdexcept>

#include "generation/generate.h"
#include "generation/generated_creature.h"
#include "report/model/rule_probes.h"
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

// The seven modifiers for characteristics `values` (STR to APP).
std::array<float, 8> modifiersFor(const std::array<float, kCharacteristics>& values,
                                  GeneratedCreature& creature) {
  const CreatureTemplate noSkills;
  creature.charValue = values;
  setSkillValues(noSkills, creature);
  return creature.categoryModifier;
}

// The part each characteristic plays in each modifier, as generation's
// function gives it.
void readCategories(RuleTables& rules) {
  const CategoryInfluences& influences = categoryInfluences();
  for (int c = 1; c <= kSkillCategories; ++c) {
    CategoryRule& rule = rules.category[static_cast<std::size_t>(c)];
    for (int k = 0; k < kCharacteristics; ++k) {
      switch (influences[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)]) {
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

// With characteristics that give seven different modifiers, none 0, the
// base of a skill names its category.
void readSkillCategories(RuleTables& rules) {
  GeneratedCreature creature;
  for (int seed = 0; seed < 1000; ++seed) {
    std::array<float, kCharacteristics> values;
    for (int k = 0; k < kCharacteristics; ++k)
      values[static_cast<std::size_t>(k)] = static_cast<float>(3 + (seed * 7 + k * 13) % 26);
    const auto m = modifiersFor(values, creature);
    std::set<float> distinct(m.begin() + 1, m.end());
    if (distinct.size() != kSkillCategories || distinct.count(0.0f) != 0) continue;
    for (int n = 1; n <= kSkills; ++n) {
      const float base = creature.skillBase[static_cast<std::size_t>(n)];
      for (int c = 1; c <= kSkillCategories; ++c)
        if (m[static_cast<std::size_t>(c)] == base)
          rules.skillCategory[static_cast<std::size_t>(n)] = c;
    }
    return;
  }
  throw std::logic_error("no characteristics tell the skill categories apart");
}

// Whose modifiers a weapon line's attack and parry take.
void readWeaponCategories(RuleTables& rules) {
  const WeaponLineRules weapon = weaponLineRules(WeaponRow{});
  rules.attackCategory = weapon.attack.category;
  rules.parryCategory = weapon.parry.category;
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

RuleTables ruleTables() {
  RuleTables rules;
  readCategories(rules);
  readSkillCategories(rules);
  readWeaponCategories(rules);
  rules.secondaryInfluence = runsOf(0, 40, [](int v) {
    return std::to_string(static_cast<int>(characteristicInfluence(static_cast<float>(v), false)));
  });
  // Far enough that the last steps show how the table goes on.
  rules.damageBonus =
      runsOf(1, 152, [](int sum) { return trimmed(damageBonusText(static_cast<float>(sum))); });
  if (!rules.damageBonus.empty()) {
    rules.damageBonus.back().to = 152;
    const RuleStep& last = rules.damageBonus.back();
    rules.damageBonusRepeat = last.to - last.from + 1;
  }
  rules.strikeRankStep =
      runsOf(0, 40, [](int v) { return std::to_string(strikeRankStep(static_cast<float>(v))); });
  for (int c = 1; c <= 4; ++c)
    for (std::size_t k = 0; k < RuleTables::kShareExamples.size(); ++k)
      rules.shareExample[static_cast<std::size_t>(c)][k] = static_cast<int>(
          locationShare(static_cast<float>(RuleTables::kShareExamples[k]), static_cast<float>(c)));
  return rules;
}

std::string characteristicName(const BuiltInTables& tables, int characteristic) {
  const std::string label =
      sjis::toUtf8(tables.charLabel[static_cast<std::size_t>(characteristic)]);
  std::string out;
  for (std::size_t i = 0; i < label.size();) {
    const long cp = utf8::decode(label, i);
    // Full-width ASCII (U+FF01 to U+FF5E) as itself.
    out += static_cast<char>(cp >= 0xFF01 && cp <= 0xFF5E ? cp - 0xFF01 + 0x21 : cp);
  }
  return out;
}

}  // namespace bestiaron
