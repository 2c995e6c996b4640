// Every number of the sheet as a distribution, derived in the order and with
// the arithmetic of generateCreature.
#include "stats/creature_stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

#include "generation/generate.h"
#include "stats/dice_distribution.h"
#include "stats/term_sum.h"
#include "text/numbers.h"

namespace bestiaron::stats {

namespace {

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
      if (terms.size() == 1 && t.term == Term::Identity) return Distribution{std::nullopt, why};
      return Distribution{std::nullopt, std::string("needs ") +
                                            kCharacteristicNames[t.characteristic] + ", " + why};
    }
    return attempt([&] {
      WorkBudget budget;
      return sumOfTerms(terms, basePtr_, chaos_, budget, scratch_);
    });
  }

  // A characteristic's bonus takes a handful of values over thousands of
  // outcomes: each outcome's probability is added to its value's in the
  // outcomes' order, the order in which fromPairs' stable sort would add
  // them, so the sums are the same to the last bit without the sort.
  Distribution bonus(int index) const {
    if (!chaos_.bytes.empty()) return Distribution{bonusOfBytes(index), {}};
    Pmf out;
    for (const BonusOutcome& o : chaos_.outcomes) {
      const float v = o.bonus[index] + 0.0f;  // -0 the same value as +0
      if (std::isnan(v)) return Distribution{bonusBySort(index), {}};
      const auto at = std::lower_bound(out.value.begin(), out.value.end(), v);
      const auto slot = static_cast<std::size_t>(at - out.value.begin());
      if (at == out.value.end() || *at != v) {
        out.value.insert(at, v);
        out.prob.insert(out.prob.begin() + static_cast<std::ptrdiff_t>(slot), o.probability);
      } else {
        out.prob[slot] += o.probability;
      }
    }
    return Distribution{std::move(out), {}};
  }

 private:
  // The same by the bonuses' bytes: a slot per byte, read in their order.
  Pmf bonusOfBytes(int index) const {
    std::array<double, 256> prob{};
    std::array<bool, 256> seen{};
    const std::vector<std::uint8_t>& row = chaos_.bytes.row[static_cast<std::size_t>(index)];
    const double* p = chaos_.bytes.probability.data();
    for (std::size_t k = 0; k < row.size(); ++k) {
      prob[row[k]] += p[k];
      seen[row[k]] = true;
    }
    Pmf out;
    for (std::size_t v = 0; v < 256; ++v) {
      if (!seen[v]) continue;
      out.value.push_back(BonusBytes::value(static_cast<std::uint8_t>(v)));
      out.prob.push_back(prob[v]);
    }
    return out;
  }

  Pmf bonusBySort(int index) const {
    std::vector<std::pair<float, double>> pairs;
    for (const BonusOutcome& o : chaos_.outcomes) pairs.emplace_back(o.bonus[index], o.probability);
    return fromPairs(std::move(pairs));
  }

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
  SumScratch scratch_;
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

// `f` must be monotone over the values of `from`; locationShare below 0 is not, and goes through
// mapValues instead.
template <class F>
Distribution mapped(const Distribution& from, F f) {
  return derive(from, [&](const Pmf& pmf) { return mapMonotone(pmf, f); });
}

Distribution fixed(float v) { return Distribution{pointPmf(v), {}}; }

// What a characteristic of a category modifier contributes to its sum.
Term termOf(Influence influence) {
  switch (influence) {
    case Influence::Primary:
      return Term::Primary;
    case Influence::Secondary:
      return Term::Secondary;
    case Influence::SubtractedPrimary:
      return Term::NegatedPrimary;
    case Influence::SubtractedSecondary:
      return Term::NegatedSecondary;
    case Influence::None:
      break;
  }
  return Term::Identity;
}

// One of a weapon line's values by its rule, from the line's number `term`.
Distribution weaponStats(const WeaponValueRule& rule, float term, const CreatureStats& s) {
  switch (rule.rule) {
    case WeaponRule::Term:
      return fixed(term);
    case WeaponRule::Modifier:
      return mapped(s.categoryModifiers[static_cast<std::size_t>(rule.category - 1)],
                    [term](float m) { return term + m; });
    case WeaponRule::BaseStrikeRank:
      return mapped(s.baseStrikeRank, [term](float base) { return term + base; });
    case WeaponRule::DexStrikeRank:
      return s.dexStrikeRank;
    case WeaponRule::Fixed:
      break;
  }
  return fixed(rule.value);
}

// The hit points and armour of each location, from the total by the share
// the plan gives its class; a row without a class takes the location before
// it.
void addLocations(const CreatureTemplate& tmpl, const GenerationPlan& plan, CreatureStats& s) {
  Distribution previous = fixed(0);
  for (int r = 0; r < plan.locations; ++r) {
    const float negativeShare = plan.negativeShare[static_cast<std::size_t>(r)];
    LocationStats loc;
    if (negativeShare == 0) {
      loc.hitPoints = previous;
    } else {
      loc.hitPoints = derive(s.hitPoints, [negativeShare](const Pmf& hp) {
        // The share rises with the hit points from 0 up; below 0 it turns.
        auto share = [negativeShare](float v) { return std::fabs(intFloor(v * negativeShare)); };
        return hp.value.front() >= 0 ? mapMonotone(hp, share) : mapValues(hp, share);
      });
    }
    const float armour = tmpl.locationArmour[static_cast<std::size_t>(r)];
    loc.armour = mapped(s.chaosBonus[0], [armour](float bonus) { return armour + bonus; });
    previous = loc.hitPoints;
    s.locations.push_back(std::move(loc));
  }
}

// Each skill: its category's modifier (as the plan gives the category) plus
// its percentage.
void addSkills(const GenerationPlan& plan, CreatureStats& s) {
  for (int i = 0; i < plan.skills; ++i) {
    const int category = plan.skillCategory[static_cast<std::size_t>(i)];
    const float percent = plan.skillPercent[static_cast<std::size_t>(i)];
    if (category == 0)
      s.skills.push_back(fixed(0.0f + percent));
    else
      s.skills.push_back(mapped(s.categoryModifiers[static_cast<std::size_t>(category - 1)],
                                [percent](float m) { return m + percent; }));
  }
}

void addWeapons(const CreatureTemplate& tmpl, const GameRules& rules, CreatureStats& s) {
  const int weapons = std::min(loopCount(tmpl.weaponCount), kMaxWeapons);
  for (int i = 0; i < weapons; ++i) {
    const WeaponRow& w = tmpl.weapons[static_cast<std::size_t>(i)];
    const WeaponLineRules line = weaponLineRules(w, rules);
    WeaponStats ws;
    ws.strikeRank = weaponStats(line.strikeRank, w.weaponStrikeRank, s);
    ws.attack = weaponStats(line.attack, w.weaponAttack, s);
    ws.parry = weaponStats(line.parry, w.weaponParry, s);
    ws.armour = weaponStats(line.armour, w.weaponArmour, s);
    s.weapons.push_back(std::move(ws));
  }
}

}  // namespace

CreatureStats creatureStats(const CreatureTemplate& tmpl, const BuiltInTables& tables, bool chaos,
                            const GameRules& rules) {
  StatsBuilder b(tmpl, chaos);
  CreatureStats s;
  s.chaos = chaos;
  // Its rows and lines, which is what the statistics show of it: the
  // outcomes (5,392 of them) stay in the one copy.
  s.chaosRoll.rows = b.chaos().rows;
  s.chaosRoll.twoLines = b.chaos().twoLines;
  for (int k = 0; k < 8; ++k) s.chaosBonus[k] = b.bonus(k);

  using T = Term;
  for (int c = 0; c < kCharacteristics; ++c) s.characteristics[c] = b.sum({{c, T::Identity}});
  s.magicPoints = s.characteristics[kPow];
  s.fatiguePoints = b.sum({{kStr, T::Identity}, {kCon, T::Identity}});
  s.hitPoints = mapped(b.sum({{kCon, T::Identity}, {kSiz, T::Identity}}),
                       [](float v) { return roundHalfEven(v / 2); });
  const Distribution strPlusSiz = b.sum({{kStr, T::Identity}, {kSiz, T::Identity}});
  if (strPlusSiz.pmf)
    s.damageBonus = damageBonusChances(*strPlusSiz.pmf);
  else
    s.damageBonusUnavailable = strPlusSiz.unavailable;
  s.dexStrikeRank = b.sum({{kDex, T::StrikeStep}});
  s.baseStrikeRank = b.sum({{kSiz, T::StrikeStepLessOne}, {kDex, T::StrikeStep}});

  // What generation works out once per template: the location shares and
  // the skills' categories.
  const GenerationPlan plan = planGeneration(tmpl, tables, chaos, rules);
  addLocations(tmpl, plan, s);
  for (int k = 0; k < kSkillCategories; ++k) {
    const CategoryFormula& formula = rules.category[static_cast<std::size_t>(k)];
    std::vector<SumTerm> terms;
    for (int t = 0; t < formula.termCount; ++t) {
      const InfluenceRule& term = formula.terms[static_cast<std::size_t>(t)];
      terms.push_back({term.characteristic, termOf(term.influence)});
    }
    s.categoryModifiers[static_cast<std::size_t>(k)] = b.sum(terms);
  }
  addSkills(plan, s);
  addWeapons(tmpl, rules, s);
  return s;
}

}  // namespace bestiaron::stats
