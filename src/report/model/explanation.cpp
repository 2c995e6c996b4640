// Explaining one individual: the derived values from the rule functions of
// generation and the individual's report.
#include "report/model/explanation.h"

#include "generation/generate.h"
#include "report/model/individual_report.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

// What is the same for every individual of the kind: the template's dice,
// shares and armour, the rules of the category modifiers, skills and
// weapon values.
void explainKind(const KindReport& kind, const GenerationPlan& plan, const GameRules& rules,
                 Explanation& e) {
  // Runs only when the kind, plan or rules change, so nothing here may depend on the individual:
  // such a value would stay as the first one left it. Entries past the kind's own row counts keep
  // what an earlier kind wrote, so readers must stop at the sizes of kind.locations, kind.skills
  // and kind.weapons.
  const CreatureTemplate& t = *kind.creatureTemplate;
  for (std::size_t i = 0; i < kCharacteristics; ++i) {
    CharacteristicExplanation& c = e.characteristics[i];
    const auto& dice = t.abilityDice[i];
    c.count = dice[0];
    c.sides = dice[1];
    c.addend = dice[2];
    c.multiplier = dice[3];
  }
  for (std::size_t r = 0; r < kind.locations.size(); ++r) {
    LocationExplanation& l = e.locations[r];
    l.shareClass = kind.locations[r].shareClass;
    // The rule function gives the share with its sign turned; turning it back makes the product in
    // explainLocations a positive number of hit points.
    l.share = -negativeShareOf(static_cast<float>(l.shareClass));
    l.templateArmour = t.locationArmour[r];
  }
  for (int k = 0; k < kSkillCategories; ++k) {
    const CategoryFormula& formula = rules.category[static_cast<std::size_t>(k)];
    CategoryExplanation& category = e.categories[static_cast<std::size_t>(k)];
    // The explanation is used again for the next kind. Without this reset its terms would follow
    // the last kind's and run past the kCharacteristics entries of the array.
    category.termCount = 0;
    // In characteristic order, whatever order the rule adds them in.
    for (int i = 0; i < kCharacteristics; ++i) {
      const Influence part = formula.influenceOf(i);
      if (part == Influence::None) continue;
      // Terms are packed: if only characteristics 1 and 4 count, they fill terms 0 and 1 and
      // termCount ends at 2. The two zeros, value and amount, wait for explainCategories.
      category.terms[static_cast<std::size_t>(category.termCount++)] = {i, part, 0, 0};
    }
  }
  for (std::size_t i = 0; i < kind.skills.size(); ++i) {
    SkillExplanation& s = e.skills[i];
    s.category = plan.skillCategory[i];
    s.percent = plan.skillPercent[i];
  }
  for (std::size_t i = 0; i < kind.weapons.size(); ++i) {
    const WeaponRow& row = t.weapons[i];
    const WeaponLineRules line = weaponLineRules(row, rules);
    WeaponExplanation& w = e.weapons[i];
    // Rule and term are fixed for the kind; the zeros are added and value, which
    // explainWeaponValue sets for each individual.
    w.strikeRank = {line.strikeRank, row.weaponStrikeRank, 0, 0};
    w.attack = {line.attack, row.weaponAttack, 0, 0};
    w.parry = {line.parry, row.weaponParry, 0, 0};
    w.armour = {line.armour, row.weaponArmour, 0, 0};
  }
}

void explainCharacteristics(const IndividualReport& report, Explanation& e) {
  for (std::size_t i = 0; i < kCharacteristics; ++i) {
    CharacteristicExplanation& c = e.characteristics[i];
    // rollDice's sum: 0, then each face in turn.
    float sum = 0;
    // Float addition depends on order, so the faces are added as they were thrown to reach the
    // same sum. The list holds this individual's faces alone only because a new ExplanationTrace
    // emptied it first.
    for (const float face : c.faces) sum += face;
    c.diceSum = sum;
    // Slot 0 of the bonuses is armour, so characteristic 0 reads slot 1.
    c.chaosBonus = report.chaosBonus[i + 1];
    c.value = report.creature.charValue[i];
  }
}

void explainDerivedValues(const IndividualReport& report, Explanation& e) {
  const auto& c = report.creature.charValue;
  e.hitPointHalf = (c[kCon] + c[kSiz]) / 2;
  // CON 11 and SIZ 12 give 11.5, less its floor 0.5, so true; 11 and 13 give 12 and false. The
  // exact compare works because a float holds 0.5 exactly.
  e.halfToEven = e.hitPointHalf - intFloor(e.hitPointHalf) == 0.5f;
  e.damageBonusSum = c[kStr] + c[kSiz];
  e.dexStep = strikeRankStep(c[kDex]);
  e.sizStep = strikeRankStep(c[kSiz]);
}

void explainLocations(const KindReport& kind, const IndividualReport& report, Explanation& e) {
  for (std::size_t r = 0; r < kind.locations.size(); ++r) {
    LocationExplanation& l = e.locations[r];
    // Needs the share explainKind stored. With 12 hit points and a share of 0.25 this would be 3;
    // the rounded result is read from the report, not worked out again.
    l.product = report.creature.hitPoints * l.share;
    l.hitPoints = report.creature.locationHp[r];
    // One bonus serves every location: a template armour of 3 with a bonus of 2 is reported as 5.
    l.chaosArmour = report.chaosBonus[0];
    l.armour = report.locationArmour[r];
  }
}

void explainCategories(const IndividualReport& report, Explanation& e) {
  for (int k = 0; k < kSkillCategories; ++k) {
    CategoryExplanation& category = e.categories[static_cast<std::size_t>(k)];
    for (int t = 0; t < category.termCount; ++t) {
      InfluenceTerm& term = category.terms[static_cast<std::size_t>(t)];
      term.value = report.creature.charValue[static_cast<std::size_t>(term.characteristic)];
      // The influence chosen by explainKind still says how the amount counts, so a reader needs
      // both. The total below is generation's own figure rather than a sum of these amounts.
      term.amount = characteristicInfluence(term.value, isPrimary(term.influence));
    }
    category.value = report.creature.categoryModifier[static_cast<std::size_t>(k)];
  }
}

void explainSkills(const KindReport& kind, const IndividualReport& report, Explanation& e) {
  for (std::size_t i = 0; i < kind.skills.size(); ++i) {
    SkillExplanation& s = e.skills[i];
    // Categories count from 1 and the modifiers from 0, so category 3 reads modifier 2. Category 0
    // must be caught first, since 0 - 1 would turn into a huge index.
    s.base = s.category == 0
                 ? 0.0f
                 : report.creature.categoryModifier[static_cast<std::size_t>(s.category - 1)];
    s.value = report.creature.skillValue[i];
  }
}

void explainWeaponValue(WeaponValueExplanation& v, float value, const IndividualReport& report) {
  switch (v.rule.rule) {
    case WeaponRule::Modifier:
      // This rule needs a category of at least 1, for the same shift by one.
      v.added = report.creature.categoryModifier[static_cast<std::size_t>(v.rule.category - 1)];
      break;
    case WeaponRule::BaseStrikeRank:
      v.added = report.creature.baseStrikeRank;
      break;
    case WeaponRule::DexStrikeRank:
      v.added = report.creature.dexStrikeRank;
      break;
    default:
      v.added = 0;
      break;
  }
  // Taken from the report's weapon line, after its display rules, so it need not equal term plus
  // added.
  v.value = value;
}

void explainWeapons(const KindReport& kind, const IndividualReport& report, Explanation& e) {
  for (std::size_t i = 0; i < kind.weapons.size(); ++i) {
    const WeaponLineValues& shown = report.weapons[i];
    WeaponExplanation& w = e.weapons[i];
    explainWeaponValue(w.strikeRank, shown.strikeRank, report);
    explainWeaponValue(w.attack, shown.attack, report);
    explainWeaponValue(w.parry, shown.parry, report);
    explainWeaponValue(w.armour, shown.armour, report);
  }
}

// The line of the roll's row for the dice's sums: the rolled values before
// their scale.
int chaosLineIndex(const ChaosLines& lines, const ChaosRollStep& step) {
  const PreparedChaosRow& row = lines.row(step.row);
  // A step keeps scaled values while lines are found by plain sums: 7000 at scale 1000 goes back
  // to 7. A scale of 0 counts as a sum of 0, which also avoids dividing by zero.
  const int sum0 = row.scale[0] == 0 ? 0 : step.value[0] / row.scale[0];
  const int sum1 = row.scale[1] == 0 ? 0 : step.value[1] / row.scale[1];
  return lines.lineIndex(row, sum0, sum1);
}

}  // namespace

const std::string& chaosRollText(const ChaosRollStep& step) {
  const ChaosLines& lines = chaosLines();
  return lines.line(chaosLineIndex(lines, step));
}

const std::string& chaosRollTextUtf8(const ChaosRollStep& step) {
  const ChaosLines& lines = chaosLines();
  return lines.lineUtf8(chaosLineIndex(lines, step));
}

void appendChaosDice(std::string& out, const ChaosDice& dice) {
  out += std::to_string(dice.count);
  out += 'D';
  out += std::to_string(dice.sides);
  // A scale of 1 leaves the value as thrown, so it is not written.
  if (dice.scale != 1) {
    out += 'x';
    out += std::to_string(dice.scale);
  }
}

ExplanationTrace::ExplanationTrace(Explanation& explanation) : explanation_(explanation) {
  // Making the trace is what starts a new individual, so it must come before generation reports
  // the first roll or die. Clearing keeps the vectors' capacity for the next one.
  explanation_.chaosRolls.clear();
  for (CharacteristicExplanation& c : explanation_.characteristics) c.faces.clear();
}

void explainIndividual(const KindReport& kind, const GenerationPlan& plan,
                       const IndividualReport& report, Explanation& explanation,
                       const GameRules& rules) {
  // A fresh or forgotten explanation holds null pointers, which match no real address, so its
  // first individual always gets the kind's part made.
  if (explanation.kind != &kind || explanation.plan != &plan || explanation.rules != &rules) {
    explainKind(kind, plan, rules, explanation);
    explanation.kind = &kind;
    explanation.plan = &plan;
    explanation.rules = &rules;
  }
  // These calls come after the block above because they read its shares, terms, skill categories
  // and weapon rules. None of them reads what another one writes.
  explainCharacteristics(report, explanation);
  explainDerivedValues(report, explanation);
  explainLocations(kind, report, explanation);
  explainCategories(report, explanation);
  explainSkills(kind, report, explanation);
  explainWeapons(kind, report, explanation);
}

}  // namespace bestiaron
