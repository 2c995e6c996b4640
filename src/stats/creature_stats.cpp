// Every number of the sheet as a distribution, derived in the order and with
// the arithmetic of generateCreature.
#include "stats/creature_stats.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>

#include "generation/generate.h"
#include "stats/dice_distribution.h"
#include "stats/term_sum.h"
#include "text/numbers.h"

namespace bestiaron::stats {

namespace {

// The order is shared: abilityDice, base_, kCharNames and the characteristics of the result are
// all indexed by these values, so a reordering has to reach each of them.
enum Characteristic { kStr, kCon, kSiz, kInt, kPow, kDex, kApp };

const char* const kCharNames[kCharacteristics] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};

// Turns a StatsLimitError into the text of `unavailable`, so that one number too large to compute
// leaves the others standing; other exceptions pass through.
template <class F>
Distribution attempt(F f) {
  try {
    return Distribution{f(), {}};
  } catch (const StatsLimitError& e) {
    return Distribution{std::nullopt, e.what()};
  }
}

// A number computed from another distribution.
template <class F>
Distribution derive(const Distribution& from, F f) {
  // The reason is handed on word for word, so a failed hit point total explains itself again at
  // the locations derived from it.
  if (!from.pmf) return Distribution{std::nullopt, from.unavailable};
  return attempt([&] { return f(*from.pmf); });
}

// Computes the characteristics before their chaos bonus once, in the constructor; `sum` then
// combines them with the chaos outcomes for each number asked for. Holds a reference to the
// template, which must outlive it.
class StatsBuilder {
 public:
  StatsBuilder(const CreatureTemplate& tmpl, bool chaos)
      : tmpl_(tmpl), chaos_(chaos ? chaosDistribution() : noChaos()) {
    for (int c = 0; c < kCharacteristics; ++c) {
      base_[c] = attempt([&] { return characteristicBeforeBonus(c); });
      basePtr_[c] = base_[c].pmf ? &*base_[c].pmf : nullptr;
    }
  }

  const ChaosDistribution& chaos() const { return chaos_; }

  // A sum of terms, or why it cannot be had.
  Distribution sum(const std::vector<SumTerm>& terms) {
    for (const SumTerm& t : terms) {
      if (basePtr_[t.characteristic]) continue;
      // The characteristic itself says why; what needs it, which one.
      const std::string& why = base_[t.characteristic].unavailable;
      // One plain term is the characteristic itself. The DEX strike rank also has a single term,
      // but a StrikeStep, so its message names DEX.
      if (terms.size() == 1 && t.term == Term::Identity) return Distribution{std::nullopt, why};
      return Distribution{std::nullopt,
                          std::string("needs ") + kCharNames[t.characteristic] + ", " + why};
    }
    return attempt([&] {
      // A new budget for each sum: an expensive one does not use up the steps of those after it.
      WorkBudget budget;
      // The outcomes go in whole because each carries its bonuses for several characteristics
      // under one probability; adding separately distributed characteristics would treat those
      // bonuses as independent.
      return sumOfTerms(terms, basePtr_, chaos_.outcomes, budget);
    });
  }

  Distribution bonus(int index) const {
    std::vector<std::pair<float, double>> pairs;
    // Outcomes that give the same bonus here appear as repeated values, which fromPairs joins by
    // adding their probabilities.
    for (const BonusOutcome& o : chaos_.outcomes) pairs.emplace_back(o.bonus[index], o.probability);
    return Distribution{fromPairs(std::move(pairs)), {}};
  }

 private:
  // multiplier x (addend + dice), the characteristic before its chaos bonus.
  Pmf characteristicBeforeBonus(int c) {
    const auto& dice = tmpl_.abilityDice[c];
    const float addend = dice[2], multiplier = dice[3];
    const Pmf& sum = diceSumOf(dice[0], dice[1]);
    // Rounded addition and multiplication by a constant keep the order of the totals, or reverse
    // it for a negative multiplier, so the map is monotone. With addend 6 and multiplier 1, totals
    // 2 to 12 become 8 to 18.
    return mapMonotone(sum, [=](float t) { return multiplier * (addend + t); });
  }

  // Characteristics with the same dice share one sum.
  const Pmf& diceSumOf(float count, float sides) {
    // The sides are compared by their bits, since a NaN as a float key would break the ordering of
    // the map. Counts that loop equally often share an entry.
    const auto key = std::make_pair(loopCount(count), std::bit_cast<std::uint32_t>(sides));
    auto found = diceSums_.find(key);
    if (found == diceSums_.end()) {
      WorkBudget budget;
      // If diceSum throws, nothing is stored, and the next characteristic with these dice tries
      // again.
      found = diceSums_.emplace(key, diceSum(count, sides, &budget)).first;
    }
    // The reference stays valid through later insertions, as std::map does not move its elements.
    return found->second;
  }

  const CreatureTemplate& tmpl_;
  const ChaosDistribution& chaos_;
  std::map<std::pair<int, std::uint32_t>, Pmf> diceSums_;
  std::array<Distribution, kCharacteristics> base_;
  // These point into base_ of the same object: a copied or moved builder would still point into
  // the old one. Null marks a characteristic that could not be had.
  std::array<const Pmf*, kCharacteristics> basePtr_{};
};

std::vector<DamageBonusChance> damageBonusChances(const Pmf& strPlusSiz) {
  std::vector<DamageBonusChance> out;
  for (std::size_t i = 0; i < strPlusSiz.size(); ++i) {
    // Sums are grouped by the text they produce. The search covers all earlier entries, not just
    // the last, so each text occurs once, placed where its lowest sum put it.
    const std::string text = damageBonusText(strPlusSiz.value[i]);
    auto same = [&](const DamageBonusChance& c) { return c.text == text; };
    auto found = std::find_if(out.begin(), out.end(), same);
    if (found == out.end())
      out.push_back(DamageBonusChance{text, strPlusSiz.prob[i]});
    else
      found->probability += strPlusSiz.prob[i];
  }
  return out;
}

// The share class of each location row, as the hit-location rule reads it;
// 0 where the row gives none.
int shareClassOf(const HitLocationRow& row) {
  const std::string& c = row.shareClass;
  // Only a single character from 1 to 4 counts; an empty or longer text gives 0.
  if (c.size() != 1 || c[0] < '1' || c[0] > '4') return 0;
  return c[0] - '0';
}

// `f` must be monotone over the values of `from`; locationShare below 0 is not, and goes through
// mapValues instead.
template <class F>
Distribution mapped(const Distribution& from, F f) {
  return derive(from, [&](const Pmf& pmf) { return mapMonotone(pmf, f); });
}

Distribution fixed(float v) { return Distribution{pointPmf(v), {}}; }

// The category (1 to 7) whose modifier a skill number receives, 0 for none,
// read off the skill rule itself: on a creature whose seven modifiers all
// differ and none is 0, a skill's base names its category.
int skillCategoryOf(float skillNumber) {
  CreatureTemplate one;
  one.skillCount = 1;
  // With a percentage of 0, the skill value is the bare modifier.
  one.skills[0] = SkillRow{skillNumber, 0};
  GeneratedCreature probe;
  // Modifiers 8, 1, -2, 6, 4, -1, 5.
  probe.charValue = {8, 8, 8, 8, 14, 17, 11};
  setSkillValues(one, probe);
  // A skill that comes out at 6 matches category 4 alone. One that receives no modifier stays at 0
  // and matches none.
  for (int k = 1; k <= 7; ++k)
    if (probe.skillValue[0] == probe.categoryModifier[k]) return k;
  return 0;
}

}  // namespace

// The order of the steps matters: locations read hitPoints and chaosBonus[0], skills read
// categoryModifiers, and weapons read those and both strike ranks, so each must be filled before
// its readers.
CreatureStats creatureStats(const CreatureTemplate& tmpl, const BuiltInTables& tables, bool chaos) {
  StatsBuilder b(tmpl, chaos);
  CreatureStats s;
  s.chaos = chaos;
  s.chaosRoll = b.chaos();
  for (int k = 0; k < 8; ++k) s.chaosBonus[k] = b.bonus(k);

  using T = Term;
  for (int c = 0; c < kCharacteristics; ++c) s.characteristics[c] = b.sum({{c, T::Identity}});
  s.magicPoints = s.characteristics[kPow];
  s.fatiguePoints = b.sum({{kStr, T::Identity}, {kCon, T::Identity}});
  // CON and SIZ are summed first and the total halved once, with ties going to the even number: 25
  // gives 12, 27 gives 14.
  s.hitPoints = mapped(b.sum({{kCon, T::Identity}, {kSiz, T::Identity}}),
                       [](float v) { return roundHalfEven(v / 2); });
  const Distribution strPlusSiz = b.sum({{kStr, T::Identity}, {kSiz, T::Identity}});
  if (strPlusSiz.pmf)
    s.damageBonus = damageBonusChances(*strPlusSiz.pmf);
  else
    s.damageBonusUnavailable = strPlusSiz.unavailable;
  s.dexStrikeRank = b.sum({{kDex, T::StrikeStep}});
  s.baseStrikeRank = b.sum({{kSiz, T::StrikeStepLessOne}, {kDex, T::StrikeStep}});

  // The hit points of each location from the total, by its share class; a
  // row without a class takes the location before it.
  const float table = roundHalfEven(tmpl.bodyType);
  // Checked while still a float, before the cast to an index; a NaN fails both comparisons and
  // counts as unknown.
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  const int locations = std::min(loopCount(tmpl.locationCount), kMaxLocations);
  // Rows ahead of the first one with a share class get 0 hit points, as do all rows when the body
  // type is unknown.
  Distribution previous = fixed(0);
  for (int r = 1; r <= locations; ++r) {
    const int shareClass =
        knownTable ? shareClassOf(tables.hitLocation[static_cast<int>(table)][r]) : 0;
    LocationStats loc;
    if (shareClass == 0) {
      loc.hitPoints = previous;
    } else {
      const auto cls = static_cast<float>(shareClass);
      loc.hitPoints = derive(s.hitPoints, [cls](const Pmf& hp) {
        // The share rises with the hit points from 0 up; below 0 it turns.
        auto share = [cls](float v) { return locationShare(v, cls); };
        // Values are sorted, so the first one tells whether any lies below 0.
        return hp.value.front() >= 0 ? mapMonotone(hp, share) : mapValues(hp, share);
      });
    }
    // Location rows count from 1, the armour array from 0.
    const float armour = tmpl.locationArmour[r - 1];
    loc.armour = mapped(s.chaosBonus[0], [armour](float bonus) { return armour + bonus; });
    // Copied before `loc` is moved into the list, which would leave it emptied.
    previous = loc.hitPoints;
    s.locations.push_back(std::move(loc));
  }

  // Entry k belongs to category k + 1, hence the `category - 1` where the skills look it up.
  const std::vector<SumTerm> modifiers[7] = {
      {{kStr, T::Secondary}, {kSiz, T::NegatedPrimary}, {kDex, T::Primary}},
      {{kInt, T::Primary}, {kPow, T::Secondary}, {kApp, T::Secondary}},
      {{kInt, T::Primary}},
      {{kInt, T::Primary}, {kPow, T::Primary}, {kDex, T::Secondary}},
      {{kInt, T::Primary}, {kDex, T::Primary}, {kStr, T::Secondary}},
      {{kInt, T::Primary}, {kPow, T::Secondary}, {kCon, T::Secondary}},
      {{kDex, T::Primary}, {kSiz, T::NegatedPrimary}, {kPow, T::NegatedPrimary}},
  };
  for (int k = 0; k < 7; ++k) s.categoryModifiers[k] = b.sum(modifiers[k]);

  const int skills = std::min(loopCount(tmpl.skillCount), kMaxSkills);
  for (int i = 0; i < skills; ++i) {
    const SkillRow& row = tmpl.skills[i];
    const int category = skillCategoryOf(row.skillNumber);
    const float percent = row.skillPercent;
    if (category == 0)
      s.skills.push_back(fixed(0.0f + percent));
    else
      s.skills.push_back(
          mapped(s.categoryModifiers[category - 1], [percent](float m) { return m + percent; }));
  }

  const int weapons = std::min(loopCount(tmpl.weaponCount), kMaxWeapons);
  for (int i = 0; i < weapons; ++i) {
    const WeaponRow& w = tmpl.weapons[i];
    WeaponStats ws;
    const float a = w.weaponAttack, p = w.weaponParry, r = w.weaponArmour, sr = w.weaponStrikeRank;
    // An attack or parry of exactly -1 is a marker giving a plain 0 without the modifier; any
    // other number, negative ones included, is added to it.
    ws.attack = a == -1 ? fixed(0) : mapped(s.categoryModifiers[4], [a](float m) { return a + m; });
    ws.parry = p == -1 ? fixed(0) : mapped(s.categoryModifiers[0], [p](float m) { return p + m; });
    ws.armour = fixed(r == -1 ? 0.0f : r);
    // -1, -2 and -3 are markers that replace the strike rank; any other number is added to the
    // base, so 2 shifts its whole distribution up by 2.
    if (sr == -1)
      ws.strikeRank = s.dexStrikeRank;
    else if (sr == -2)
      ws.strikeRank = fixed(10);
    else if (sr == -3)
      ws.strikeRank = fixed(0);
    else
      ws.strikeRank = mapped(s.baseStrikeRank, [sr](float base) { return sr + base; });
    s.weapons.push_back(std::move(ws));
  }
  return s;
}

}  // namespace bestiaron::stats
