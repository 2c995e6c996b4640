// The exact statistics of templates worked out by hand, the chaos roll's
// distribution, and the edge templates.
#include "stats/creature_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "chaos/chaos.h"
#include "chaos/chaos_table.h"
#include "generation/generate.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/dice_distribution.h"
#include "stats/term_sum.h"
#include "support/bundled_creatures.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron::stats {
namespace {

// Every characteristic fixed at 10, one location, no weapon or skill.
CreatureTemplate tensTemplate() {
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {0, 0, 10, 1};
  t.bodyType = 1;
  t.locationCount = 7;
  return t;
}

const Pmf& pmfOf(const Distribution& d) {
  EXPECT_TRUE(d.pmf) << d.unavailable;
  static const Pmf none;
  return d.pmf ? *d.pmf : none;
}

TEST(CreatureStats, FixedValuesAndHandWorkedDice) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t = tensTemplate();
  t.abilityDice[kStr] = {0, 6, 7, 1};  // a fixed 7
  t.abilityDice[kCon] = {2, 6, 6, 1};  // 2D6 + 6
  t.abilityDice[kSiz] = {3, 6, 0, 1};  // 3D6
  const CreatureStats s = creatureStats(t, tables, false);

  const Summary fixed = summarize(pmfOf(s.characteristics[kStr]));
  EXPECT_EQ(fixed.min, 7);
  EXPECT_EQ(fixed.max, 7);
  EXPECT_EQ(fixed.median, 7);
  EXPECT_EQ(fixed.sd, 0);

  const Pmf& con = pmfOf(s.characteristics[kCon]);
  ASSERT_EQ(con.size(), 11u);
  EXPECT_EQ(con.value.front(), 8);
  EXPECT_EQ(con.value.back(), 18);
  EXPECT_NEAR(con.prob.front(), 1 / 36.0, 1e-7);
  EXPECT_NEAR(con.prob[5], 6 / 36.0, 1e-7);  // 13
  EXPECT_NEAR(summarize(con).mean, 13, 1e-6);
  EXPECT_EQ(summarize(con).median, 13);

  // FP = STR + CON = 7 + 2D6 + 6.
  const Pmf& fp = pmfOf(s.fatiguePoints);
  EXPECT_EQ(fp.value.front(), 15);
  EXPECT_NEAR(summarize(fp).mean, 20, 1e-6);
}

TEST(CreatureStats, HitPointsOfTwo3D6HalveToEven) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t = tensTemplate();
  t.abilityDice[kCon] = {3, 6, 0, 1};
  t.abilityDice[kSiz] = {3, 6, 0, 1};
  const CreatureStats s = creatureStats(t, tables, false);
  const Pmf& hp = pmfOf(s.hitPoints);
  // Sums 6 to 36 of six dice; 7 / 2 = 3.5 goes to 4, 9 / 2 = 4.5 to 4, so
  // HP 4 takes the sums 7, 8 and 9 (6 + 21 + 56 of 46656 ways) and HP 3 the
  // sum 6 alone.
  ASSERT_EQ(hp.value.front(), 3);
  EXPECT_EQ(hp.value.back(), 18);
  EXPECT_NEAR(hp.prob[0], 1 / 46656.0, 1e-9);
  EXPECT_NEAR(hp.prob[1], 83 / 46656.0, 1e-8);
  // Against the sum of the two exact characteristics halved one by one.
  const Pmf three = diceSum(3, 6);
  std::map<float, double> expected;
  for (std::size_t i = 0; i < three.size(); ++i)
    for (std::size_t j = 0; j < three.size(); ++j)
      expected[roundHalfEven((three.value[i] + three.value[j]) / 2)] +=
          three.prob[i] * three.prob[j];
  ASSERT_EQ(hp.size(), expected.size());
  std::size_t k = 0;
  for (const auto& [v, p] : expected) {
    EXPECT_EQ(hp.value[k], v);
    EXPECT_NEAR(hp.prob[k], p, 1e-15);
    ++k;
  }
  // The first table's chest (class 1) takes 0.4 of it, rounded up.
  const Pmf& chest = pmfOf(s.locations[3].hitPoints);
  EXPECT_EQ(chest.value.front(), locationShare(3, 1));
  EXPECT_EQ(chest.value.back(), locationShare(18, 1));
}

TEST(CreatureStats, ModifiersSkillsAndWeaponLines) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t = tensTemplate();
  t.skillCount = 3;
  t.skills[0] = {3, 25};   // 回避: 運動
  t.skills[1] = {35, 25};  // （特殊）: none
  t.skills[2] = {29, 10};  // 聞き耳: 操作
  t.weaponCount = 4;
  t.weapons[0] = {"a", "1d6", 30, 25, 8, 2};
  t.weapons[1] = {"b", "1d6", -1, 25, -1, -1};
  t.weapons[2] = {"c", "1d6", 30, -1, 8, -2};
  t.weapons[3] = {"d", "1d6", 30, 25, 8, -3};
  // All tens: every modifier 0, every skill its percentage.
  CreatureStats s = creatureStats(t, tables, false);
  for (const Distribution& m : s.categoryModifiers)
    EXPECT_EQ(pmfOf(m).value, std::vector<float>{0});
  EXPECT_EQ(pmfOf(s.skills[0]).value, std::vector<float>{25});
  EXPECT_EQ(pmfOf(s.skills[1]).value, std::vector<float>{25});

  // INT 14, SIZ 12: 操作 4, 運動 -2, base strike rank 2 + 3 = 5.
  t.abilityDice[kInt] = {0, 0, 14, 1};
  t.abilityDice[kSiz] = {0, 0, 12, 1};
  s = creatureStats(t, tables, false);
  EXPECT_EQ(pmfOf(s.categoryModifiers[4]).value, std::vector<float>{4});
  EXPECT_EQ(pmfOf(s.categoryModifiers[0]).value, std::vector<float>{-2});
  EXPECT_EQ(pmfOf(s.skills[0]).value, std::vector<float>{23});
  EXPECT_EQ(pmfOf(s.skills[1]).value, std::vector<float>{25});
  EXPECT_EQ(pmfOf(s.skills[2]).value, std::vector<float>{14});
  const auto& w = s.weapons;
  EXPECT_EQ(pmfOf(w[0].strikeRank).value, std::vector<float>{7});
  EXPECT_EQ(pmfOf(w[0].attack).value, std::vector<float>{34});
  EXPECT_EQ(pmfOf(w[0].parry).value, std::vector<float>{23});
  EXPECT_EQ(pmfOf(w[0].armour).value, std::vector<float>{8});
  EXPECT_EQ(pmfOf(w[1].strikeRank).value, std::vector<float>{3});
  EXPECT_EQ(pmfOf(w[1].attack).value, std::vector<float>{0});
  EXPECT_EQ(pmfOf(w[1].armour).value, std::vector<float>{0});
  EXPECT_EQ(pmfOf(w[2].strikeRank).value, std::vector<float>{10});
  EXPECT_EQ(pmfOf(w[2].parry).value, std::vector<float>{0});
  EXPECT_EQ(pmfOf(w[3].strikeRank).value, std::vector<float>{0});

  // STR 16, SIZ 12, DEX 14: 運動 3 - 2 + 4 = 5; POW 13: 隠密 4 - 2 - 3 = -1.
  t.abilityDice[kStr] = {0, 0, 16, 1};
  t.abilityDice[kDex] = {0, 0, 14, 1};
  t.abilityDice[kPow] = {0, 0, 13, 1};
  s = creatureStats(t, tables, false);
  EXPECT_EQ(pmfOf(s.categoryModifiers[0]).value, std::vector<float>{5});
  EXPECT_EQ(pmfOf(s.categoryModifiers[6]).value, std::vector<float>{-1});
}

TEST(CreatureStats, StrikeRanksOfFractionalValuesFollowTheRule) {
  // DEX (3D6 + 3) x 0.5 runs 3 to 10.5 by halves: 9.5 falls between two
  // steps and gives 0.
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t = tensTemplate();
  t.abilityDice[kDex] = {3, 6, 3, 0.5f};
  t.abilityDice[kSiz] = {3, 6, 3, 0.5f};
  const CreatureStats s = creatureStats(t, tables, false);
  const Pmf& dex = pmfOf(s.characteristics[kDex]);
  const Pmf expected = mapValues(dex, [](float v) { return float(strikeRankStep(v)); });
  EXPECT_EQ(pmfOf(s.dexStrikeRank).value, expected.value);
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_DOUBLE_EQ(pmfOf(s.dexStrikeRank).prob[k], expected.prob[k]);
  EXPECT_EQ(expected.value.front(), 0);
  // The base strike rank: both steps, summed over the pairs.
  std::map<float, double> base;
  for (std::size_t i = 0; i < dex.size(); ++i)
    for (std::size_t j = 0; j < dex.size(); ++j)
      base[float(strikeRankStep(dex.value[i]) - 1) + float(strikeRankStep(dex.value[j]))] +=
          dex.prob[i] * dex.prob[j];
  const Pmf& got = pmfOf(s.baseStrikeRank);
  ASSERT_EQ(got.size(), base.size());
  std::size_t k = 0;
  for (const auto& [v, p] : base) {
    EXPECT_EQ(got.value[k], v);
    EXPECT_NEAR(got.prob[k], p, 1e-15);
    ++k;
  }
}

TEST(SumOfTerms, EachTermAsGenerationComputesIt) {
  // Every quarter from -3 to 32, equally likely: across every piece of the
  // strike-rank rule and the cap of the secondary influence.
  Pmf values;
  for (int q = -12; q <= 128; ++q) {
    values.value.push_back(q * 0.25f);
    values.prob.push_back(1.0 / 141);
  }
  std::array<const Pmf*, 7> base{};
  base.fill(&values);
  WorkBudget budget;
  for (Term term : {Term::Identity, Term::Primary, Term::NegatedPrimary, Term::Secondary,
                    Term::StrikeStep, Term::StrikeStepLessOne}) {
    const Pmf got = sumOfTerms({{kDex, term}}, base, noChaos().outcomes, budget);
    const Pmf expected = mapValues(values, [term](float v) { return evaluateTerm(term, v); });
    EXPECT_EQ(got.value, expected.value) << static_cast<int>(term);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got.prob[k], expected.prob[k], 1e-15);
  }
  EXPECT_EQ(evaluateTerm(Term::StrikeStep, 9.5f), 0);
  EXPECT_EQ(evaluateTerm(Term::Secondary, 31), 10);
}

// A sum of three terms the slow way: every chaos outcome, every triple of
// values, the float additions in generation's order.
std::map<float, double> bruteForceSum(const std::vector<SumTerm>& terms,
                                      const std::array<const Pmf*, 7>& base) {
  // The outcomes gathered by the three bonuses that matter.
  std::map<std::array<float, 3>, double> bonuses;
  for (const BonusOutcome& o : chaosDistribution().outcomes)
    bonuses[{o.bonus[terms[0].characteristic + 1], o.bonus[terms[1].characteristic + 1],
             o.bonus[terms[2].characteristic + 1]}] += o.probability;
  std::map<float, double> out;
  for (const auto& [bonus, p] : bonuses) {
    const Pmf& a = *base[terms[0].characteristic];
    const Pmf& b = *base[terms[1].characteristic];
    const Pmf& c = *base[terms[2].characteristic];
    auto term = [&](int k, float v) { return evaluateTerm(terms[k].term, v + bonus[k]); };
    for (std::size_t i = 0; i < a.size(); ++i)
      for (std::size_t j = 0; j < b.size(); ++j)
        for (std::size_t k = 0; k < c.size(); ++k) {
          const float sum = (term(0, a.value[i]) + term(1, b.value[j])) + term(2, c.value[k]);
          out[sum + 0.0f] += p * a.prob[i] * b.prob[j] * c.prob[k];
        }
  }
  return out;
}

TEST(SumOfTerms, ModifiersUnderChaosAgreeWithEveryCombination) {
  const Pmf three = diceSum(3, 6);
  // POW 3D6 x 0.3: values off every binary grid, so its sums round.
  const Pmf fractional = mapValues(three, [](float t) { return 0.3f * t; });
  std::array<const Pmf*, 7> base{};
  base.fill(&three);
  base[kPow] = &fractional;
  const std::vector<std::vector<SumTerm>> sums = {
      {{kStr, Term::Secondary}, {kSiz, Term::NegatedPrimary}, {kDex, Term::Primary}},
      {{kDex, Term::Primary}, {kSiz, Term::NegatedPrimary}, {kPow, Term::NegatedPrimary}},
      {{kInt, Term::Primary}, {kPow, Term::Primary}, {kDex, Term::Secondary}},
  };
  for (const auto& terms : sums) {
    WorkBudget budget;
    const Pmf got = sumOfTerms(terms, base, chaosDistribution().outcomes, budget);
    const std::map<float, double> expected = bruteForceSum(terms, base);
    ASSERT_EQ(got.size(), expected.size());
    std::size_t k = 0;
    for (const auto& [v, p] : expected) {
      EXPECT_EQ(got.value[k], v);
      EXPECT_NEAR(got.prob[k], p, 1e-14);
      ++k;
    }
  }
}

// The chance of a result range of 1D`sides`, from the exact face counts.
double rangeChance(float sides, int low, int high) {
  double p = 0;
  for (const auto& [face, count] : dieFaceCounts(sides))
    if (face >= low && face <= high) p += count / double(kRandomUnits);
  return p;
}

TEST(ChaosDistribution, TwoLinesRowsAndBonuses) {
  const ChaosDistribution& c = chaosDistribution();
  EXPECT_NEAR(c.twoLines, rangeChance(100, 87, 88) + rangeChance(100, 96, 100), 1e-15);
  double total = 0;
  for (const BonusOutcome& o : c.outcomes) {
    total += o.probability;
    EXPECT_EQ(o.bonus[4], 0);  // never INT
    EXPECT_EQ(o.bonus[7], 0);  // never APP
  }
  EXPECT_NEAR(total, 1, 1e-12);
  ASSERT_EQ(c.rows.size(), std::size_t{kChaosRows});
  // The roll-twice row shows no text; a plain row is shown a little less
  // often than it comes up (the roll-twice row loses some texts).
  const ChaosRowChance& twice = c.rows.back();
  EXPECT_NEAR(twice.rolled, rangeChance(100, 96, 100), 1e-15);
  EXPECT_EQ(twice.shown, 0);
  int appendageRow = 0;
  while (chaosTable()[appendageRow].low != 77) ++appendageRow;
  const ChaosRowChance& appendage = c.rows[appendageRow];  // 77-86
  EXPECT_GT(appendage.rolled, appendage.shown);
  EXPECT_NEAR(appendage.rolled, 0.1123, 0.0005);
}

// Chaos rolls counted against the exact chances: which rows show, and how
// often two lines do (10^6 rolls; the same threshold as the creature tests).
TEST(ChaosDistribution, AgreesWithRolledChaos) {
  const ChaosDistribution& exact = chaosDistribution();
  const auto& table = chaosTable();
  // A row's text is told by the pieces around its numbers; rows whose text
  // another row shares are left to the bonus tests.
  struct Pattern {
    std::string head, tail;
    std::size_t length = 0;
    bool numbered = false;
  };
  std::vector<Pattern> patterns;
  for (const ChaosRow& row : table) {
    Pattern p;
    p.numbered = row.slot[0].roll >= 0;
    p.head = sjis::lit(row.piece[0]);
    p.tail = sjis::lit(row.slot[1].roll >= 0 ? row.piece[2] : p.numbered ? row.piece[1] : "");
    for (int k = 0; k < 3; ++k) p.length += sjis::lit(row.piece[k]).size();
    for (const ChaosSlot& slot : row.slot) p.length += slot.roll >= 0 ? 2 * slot.width : 0;
    patterns.push_back(p);
  }
  auto textMatches = [&](int r, const std::string& line) {
    const Pattern& p = patterns[r];
    if (!p.numbered) return line == p.head;
    return line.size() == p.length && line.compare(0, p.head.size(), p.head) == 0 &&
           line.compare(line.size() - p.tail.size(), p.tail.size(), p.tail) == 0;
  };
  std::vector<int> unique;
  for (int r = 0; r < kChaosRows; ++r) {
    int same = 0;
    for (int o = 0; o < kChaosRows; ++o)
      same += std::string(table[r].piece[0]) == table[o].piece[0];
    if (same == 1 && table[r].effect != ChaosEffect::RollTwice) unique.push_back(r);
  }
  constexpr int kRolls = 1000000;
  std::vector<long> shown(kChaosRows, 0);
  long twoLines = 0;
  RandomSource random(7);
  ChaosState chaos;
  for (int n = 0; n < kRolls; ++n) {
    chaos.chaosBonus.fill(0);
    chaos.chaosTwoLines = 0;
    rollChaosFeature(chaos, random);
    twoLines += chaos.chaosTwoLines == 1;
    for (int r : unique) {
      const bool first = textMatches(r, chaos.chaosText1);
      const bool second = chaos.chaosTwoLines == 1 && textMatches(r, chaos.chaosText2);
      shown[r] += first || second;
    }
  }
  // A proportion's z-score beyond 4.9 has a chance below 10^-6.
  auto agrees = [&](long count, double p) {
    const double sd = std::sqrt(kRolls * p * (1 - p));
    return std::fabs(count - kRolls * p) <= 4.9 * sd;
  };
  EXPECT_TRUE(agrees(twoLines, exact.twoLines)) << twoLines;
  for (int r : unique)
    EXPECT_TRUE(agrees(shown[r], exact.rows[r].shown))
        << "row " << table[r].low << ": " << shown[r] << " against "
        << kRolls * exact.rows[r].shown;
}

TEST(CreatureStats, ChaosMixesIntoTheCharacteristics) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t = tensTemplate();
  t.abilityDice[kPow] = {3, 6, 0, 1};
  const CreatureStats s = creatureStats(t, tables);
  double bonusMean = 0;
  for (const BonusOutcome& o : chaosDistribution().outcomes)
    bonusMean += o.probability * o.bonus[5];
  EXPECT_NEAR(summarize(pmfOf(s.characteristics[kPow])).mean,
              summarize(diceSum(3, 6)).mean + bonusMean, 1e-9);
  // 3D6 + 3D6 (row 06) + 3D6 (row 06 again, rolled twice) at most.
  EXPECT_EQ(pmfOf(s.characteristics[kPow]).value.back(), 18 + 36);
  EXPECT_EQ(pmfOf(s.magicPoints).value, pmfOf(s.characteristics[kPow]).value);
  // INT takes no chaos bonus.
  EXPECT_EQ(pmfOf(s.characteristics[kInt]).value, std::vector<float>{10});
  // The armour raise shows on every location.
  EXPECT_EQ(pmfOf(s.locations[0].armour).value.back(), 24);
}

CreatureTemplate edgeTemplate(int id, const BuiltInTables& tables) {
  const CreatureFileBytes listFile(
      creatureFilePath(std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs/edge", 1));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  CreatureTemplate t;
  loadCreatureTemplate(listFile, list, id, tables, t);
  return t;
}

TEST(CreatureStats, EdgeTemplatesFollowGenerationsArithmetic) {
  const BuiltInTables tables = loadBuiltInTables();
  // Fractional sides, addends and multipliers: a die of 6.5 shows 1 to 7;
  // 3D6 x 0.3 takes exactly the floats 0.3f x 3 to 0.3f x 18.
  const CreatureStats frac = creatureStats(edgeTemplate(1, tables), tables, false);
  const Pmf& str = pmfOf(frac.characteristics[kStr]);
  EXPECT_EQ(str.value.front(), 2);
  EXPECT_EQ(str.value.back(), 14);
  const Pmf& app = pmfOf(frac.characteristics[kApp]);
  ASSERT_EQ(app.size(), 16u);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(app.value[k], 0.3f * float(3 + k));
  const Pmf& dex = pmfOf(frac.characteristics[kDex]);
  EXPECT_EQ(dex.value.front(), 2.25f);  // 2D6 + 0.25

  // Negative counts throw nothing, negative sides show -5 to 1, no sides 1.
  const CreatureStats neg = creatureStats(edgeTemplate(2, tables), tables, false);
  EXPECT_EQ(pmfOf(neg.characteristics[kStr]).value, std::vector<float>{0});
  EXPECT_EQ(pmfOf(neg.characteristics[kCon]).value, (std::vector<float>{-5, -4, -3, -2, -1, 0, 1}));
  EXPECT_EQ(pmfOf(neg.characteristics[kSiz]).value, std::vector<float>{8});
  EXPECT_EQ(pmfOf(neg.characteristics[kDex]).value.front(), -18);

  // Nothing rolled at all.
  const CreatureStats zero = creatureStats(edgeTemplate(4, tables), tables, false);
  for (const Distribution& c : zero.characteristics)
    EXPECT_EQ(pmfOf(c).value, std::vector<float>{0});
  ASSERT_EQ(zero.damageBonus.size(), 1u);
  EXPECT_EQ(zero.damageBonus[0].text, "");  // a sum of 0 has none
}

TEST(CreatureStats, TenThousandDiceAndWhatIsTooLarge) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate t = edgeTemplate(3, tables);
  // Without chaos everything is had, even the modifiers that add POW's
  // fractional values (10000D6 x 0.01) with rounding.
  const CreatureStats plain = creatureStats(t, tables, false);
  const Summary str = summarize(pmfOf(plain.characteristics[kStr]));
  EXPECT_EQ(str.min, 10000);
  EXPECT_EQ(str.max, 60000);
  EXPECT_NEAR(str.mean, 35000, 0.01);
  const Summary con = summarize(pmfOf(plain.characteristics[kCon]));
  EXPECT_EQ(con.min, 10000);
  EXPECT_EQ(con.max, 1000000);
  EXPECT_EQ(pmfOf(plain.characteristics[kPow]).value.front(), 0.01f * 10000);
  for (const Distribution& m : plain.categoryModifiers) EXPECT_TRUE(m.pmf) << m.unavailable;
  // With chaos, the two modifiers that add POW after other terms mix dozens
  // of bonuses into millions of distinct floats: refused, the rest is had.
  const CreatureStats mixed = creatureStats(t, tables);
  EXPECT_FALSE(mixed.categoryModifiers[3].pmf);
  EXPECT_FALSE(mixed.categoryModifiers[6].pmf);
  EXPECT_NE(mixed.categoryModifiers[3].unavailable.find("too large"), std::string::npos);
  for (int k : {0, 1, 2, 4, 5}) EXPECT_TRUE(mixed.categoryModifiers[k].pmf);
  EXPECT_TRUE(mixed.hitPoints.pmf);
  EXPECT_TRUE(mixed.magicPoints.pmf);
}

}  // namespace
}  // namespace bestiaron::stats

namespace bestiaron::stats {
namespace {

bool pointAtZero(const Distribution& bonus) {
  return bonus.pmf && bonus.pmf->size() == 1 && bonus.pmf->value[0] == 0;
}

// Where the chaos roll can add nothing to a value (its bonus is a point at
// 0), the value's median and percentiles are those without the roll: an
// exact 1/2 (1D6 at most 3) stays 1/2 and is not tipped by the rounding of
// a mixture. Over every bundled creature.
TEST(CreatureStats, ChaosOnAndOffAgreeWhereTheBonusIsNothing) {
  const BuiltInTables tables = loadBuiltInTables();
  int compared = 0;
  for (const auto& c : testing::bundledLibrary().creatures) {
    const CreatureStats on = creatureStats(c.tmpl, tables, true);
    const CreatureStats off = creatureStats(c.tmpl, tables, false);
    auto expectSame = [&](const Distribution& a, const Distribution& b, const char* what) {
      if (!a.pmf || !b.pmf) return;
      const Summary sa = summarize(*a.pmf), sb = summarize(*b.pmf);
      EXPECT_EQ(sa.median, sb.median) << testing::who(c) << " " << what;
      EXPECT_EQ(sa.p5, sb.p5) << testing::who(c) << " " << what;
      EXPECT_EQ(sa.p95, sb.p95) << testing::who(c) << " " << what;
      ++compared;
    };
    for (int k = 0; k < kCharacteristics; ++k)
      if (pointAtZero(on.chaosBonus[k + 1]))
        expectSame(on.characteristics[k], off.characteristics[k], kCharacteristicNames[k]);
    if (pointAtZero(on.chaosBonus[kStr + 1]) && pointAtZero(on.chaosBonus[kCon + 1]))
      expectSame(on.fatiguePoints, off.fatiguePoints, "fatigue points");
    if (pointAtZero(on.chaosBonus[kCon + 1]) && pointAtZero(on.chaosBonus[kSiz + 1]))
      expectSame(on.hitPoints, off.hitPoints, "hit points");
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace bestiaron::stats
