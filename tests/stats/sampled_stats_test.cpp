// The exact statistics against individuals rolled by generateCreature: for
// every bundled creature and the edge templates, 10^5 individuals from a
// fixed seed, and a chi-square test of every number of the sheet against its
// exact distribution.
//
// The threshold: each test rejects at a significance of 10^-6 (one in a
// million for a correct distribution), so the few thousand tests of the
// suite together pass a correct implementation with probability above 99.5 %
// for a seed drawn at random; with the fixed seed the outcome is fixed, and
// it passes. A die off by one face moves a 3D6 characteristic's distribution
// by one: its chi-square on 10^5 individuals is then in the tens of
// thousands, beyond the threshold by orders of magnitude, which each test
// also shows on the shifted distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chaos/chaos.h"
#include "generation/generate.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/creature_stats.h"

namespace bestiaron::stats {
namespace {

constexpr int kSamples = 100000;

const std::filesystem::path kSourceDir = BESTIARON_SOURCE_DIR;

// The chi-square value beyond which a test of `df` degrees of freedom rejects
// at 10^-6 (Wilson and Hilferty's cube-root approximation, a little above
// the true value for few degrees of freedom).
double criticalValue(int df) {
  const double z = 4.753;  // the standard normal's 1 - 10^-6 point
  const double d = df;
  const double t = 1 - 2 / (9 * d) + z * std::sqrt(2 / (9 * d));
  return d * t * t * t;
}

// Observed values tallied on the bins of an exact distribution: neighbouring
// values pooled until each bin expects at least five.
class Tally {
 public:
  explicit Tally(const Pmf& exact) : exact_(exact) {
    double expected = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
      binOf_.push_back(static_cast<int>(expectedPerBin_.size()));
      expected += exact.prob[i] * kSamples;
      if (expected >= 5 || i + 1 == exact.size()) {
        expectedPerBin_.push_back(expected);
        expected = 0;
      }
    }
    // A small last bin goes to the one before it.
    if (expectedPerBin_.size() > 1 && expectedPerBin_.back() < 5) {
      const int last = static_cast<int>(expectedPerBin_.size()) - 1;
      expectedPerBin_[last - 1] += expectedPerBin_[last];
      expectedPerBin_.pop_back();
      for (int& b : binOf_) b = std::min(b, last - 1);
    }
    observed_.assign(expectedPerBin_.size(), 0);
    whole_ = exact.value.back() - exact.value.front() < 65536;
    for (float v : exact.value) whole_ = whole_ && v == std::floor(v);
    if (whole_) {
      const auto first = static_cast<std::int64_t>(exact.value.front());
      direct_.assign(static_cast<std::size_t>(exact.value.back() - exact.value.front() + 1), -1);
      for (std::size_t i = 0; i < exact.size(); ++i)
        direct_[static_cast<std::size_t>(static_cast<std::int64_t>(exact.value[i]) - first)] =
            binOf_[i];
      byValue_.assign(direct_.size(), 0);
      first_ = exact.value.front();
      span_ = static_cast<float>(direct_.size());
    }
  }

  void add(float v) {
    // Whole values are counted by value and binned when the test is asked.
    if (whole_) {
      const float at = v - first_;
      if (at >= 0 && at < span_) {
        // 32-bit conversions: one instruction each way.
        const auto k = static_cast<std::int32_t>(at);
        if (static_cast<float>(k) == at) {
          ++byValue_[static_cast<std::size_t>(k)];
          return;
        }
      }
    }
    addOther(v);
  }

  // Passes when nothing impossible came up and the chi-square stays below
  // the threshold.
  ::testing::AssertionResult agrees() {
    for (std::size_t k = 0; k < byValue_.size(); ++k) {
      if (byValue_[k] == 0) continue;
      if (direct_[k] < 0) {
        impossible_ += byValue_[k];
        firstImpossible_ = exact_.value.front() + static_cast<float>(k);
      } else {
        observed_[static_cast<std::size_t>(direct_[k])] += byValue_[k];
      }
      byValue_[k] = 0;
    }
    if (impossible_ > 0)
      return ::testing::AssertionFailure()
             << impossible_ << " values that cannot occur, such as " << firstImpossible_;
    const int df = static_cast<int>(observed_.size()) - 1;
    if (df == 0) return ::testing::AssertionSuccess();
    double chi = 0;
    for (std::size_t b = 0; b < observed_.size(); ++b) {
      const double d = observed_[b] - expectedPerBin_[b];
      chi += d * d / expectedPerBin_[b];
    }
    if (chi > criticalValue(df))
      return ::testing::AssertionFailure()
             << "chi-square " << chi << " over " << criticalValue(df) << " (" << df << " df)";
    return ::testing::AssertionSuccess() << "chi-square " << chi;
  }

 private:
  [[gnu::noinline]] void addOther(float v) {
    const int b = binFor(v);
    if (b < 0) {
      ++impossible_;
      if (impossible_ == 1) firstImpossible_ = v;
    } else {
      ++observed_[static_cast<std::size_t>(b)];
    }
  }

  int binFor(float v) const {
    if (whole_) {
      if (v != std::floor(v) || v < exact_.value.front() || v > exact_.value.back()) return -1;
      return direct_[static_cast<std::size_t>(static_cast<std::int64_t>(v) -
                                              static_cast<std::int64_t>(exact_.value.front()))];
    }
    const auto it = std::lower_bound(exact_.value.begin(), exact_.value.end(), v);
    if (it == exact_.value.end() || *it != v) return -1;
    return binOf_[static_cast<std::size_t>(it - exact_.value.begin())];
  }

  const Pmf& exact_;
  std::vector<int> binOf_;
  std::vector<double> expectedPerBin_;
  std::vector<long> observed_;
  bool whole_ = false;
  std::vector<int> direct_;
  std::vector<long> byValue_;
  float first_ = 0, span_ = 0;
  long impossible_ = 0;
  float firstImpossible_ = 0;
};

// Every number of the sheet in one order: its name and exact distribution,
// and (valuesOf) its value in an individual.
struct Checked {
  std::string name;
  const Pmf* exact;
};

std::vector<Checked> everyNumber(const CreatureStats& s) {
  std::vector<Checked> out;
  auto add = [&out](std::string name, const Distribution& d) {
    ASSERT_TRUE(d.pmf) << name << ": " << d.unavailable;
    out.push_back(Checked{std::move(name), &*d.pmf});
  };
  const char* names[7] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};
  for (int c = 0; c < 7; ++c) add(names[c], s.characteristics[c]);
  add("MP", s.magicPoints);
  add("FP", s.fatiguePoints);
  add("HP", s.hitPoints);
  add("DEX SR", s.dexStrikeRank);
  add("base SR", s.baseStrikeRank);
  for (std::size_t r = 0; r < s.locations.size(); ++r) {
    add("location " + std::to_string(r + 1) + " armour", s.locations[r].armour);
    add("location " + std::to_string(r + 1) + " hp", s.locations[r].hitPoints);
  }
  for (int k = 0; k < 7; ++k) add("modifier " + std::to_string(k + 1), s.categoryModifiers[k]);
  for (std::size_t k = 0; k < s.skills.size(); ++k)
    add("skill " + std::to_string(k + 1), s.skills[k]);
  for (std::size_t w = 0; w < s.weapons.size(); ++w) {
    const std::string n = "weapon " + std::to_string(w + 1);
    add(n + " SR", s.weapons[w].strikeRank);
    add(n + " attack", s.weapons[w].attack);
    add(n + " parry", s.weapons[w].parry);
    add(n + " armour", s.weapons[w].armour);
  }
  for (int k = 0; k < 8; ++k) add("chaos bonus " + std::to_string(k), s.chaosBonus[k]);
  return out;
}

// Writes at `out` in the order of everyNumber.
void valuesOf(const CreatureTemplate& tmpl, const CreatureStats& s, const GeneratedCreature& g,
              const ChaosState& chaos, float* out) {
  for (int c = 0; c < 7; ++c) *out++ = g.charValue[c];
  for (float v : {g.magicPoints, g.fatiguePoints, g.hitPoints, g.dexStrikeRank, g.baseStrikeRank})
    *out++ = v;
  for (std::size_t r = 0; r < s.locations.size(); ++r) {
    *out++ = tmpl.locationArmour[r] + chaos.chaosBonus[0];
    *out++ = g.locationHp[r];
  }
  for (int k = 0; k < 7; ++k) *out++ = g.categoryModifier[k];
  for (std::size_t k = 0; k < s.skills.size(); ++k) *out++ = g.skillValue[k];
  for (std::size_t w = 0; w < s.weapons.size(); ++w) {
    const WeaponLineValues v = weaponLineValues(tmpl.weapons[w], g);
    for (float x : {v.strikeRank, v.attack, v.parry, v.armour}) *out++ = x;
  }
  for (int k = 0; k < 8; ++k) *out++ = chaos.chaosBonus[k];
}

// The damage bonus as a number: its place among the exact texts.
Pmf damageBonusAsIndex(const CreatureStats& s) {
  Pmf p;
  for (std::size_t k = 0; k < s.damageBonus.size(); ++k) {
    p.value.push_back(static_cast<float>(k));
    p.prob.push_back(s.damageBonus[k].probability);
  }
  return p;
}

float indexOfText(const CreatureStats& s, const std::string& text) {
  for (std::size_t k = 0; k < s.damageBonus.size(); ++k)
    if (s.damageBonus[k].text == text) return static_cast<float>(k);
  return -1;
}

// The same distribution with every value moved by `by`.
Pmf shifted(const Pmf& pmf, float by) {
  Pmf out = pmf;
  for (float& v : out.value) v += by;
  return out;
}

struct Subject {
  std::filesystem::path dir;
  int category;
  int id;
};

void PrintTo(const Subject& s, std::ostream* os) {
  *os << s.dir.filename().string() << " " << s.category << ":" << s.id;
}

class SampledStats : public ::testing::TestWithParam<Subject> {};

TEST_P(SampledStats, EveryNumberAgreesWithRolledIndividuals) {
  const Subject& subject = GetParam();
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes listFile(creatureFilePath(subject.dir, subject.category));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  CreatureTemplate tmpl;
  loadCreatureTemplate(listFile, list, subject.id, tables, tmpl);
  const CreatureStats s = creatureStats(tmpl, tables);

  const std::vector<Checked> numbers = everyNumber(s);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::vector<Tally> tallies;
  tallies.reserve(numbers.size());
  for (const Checked& c : numbers) tallies.emplace_back(*c.exact);
  // The characteristics as if one of their dice showed one face more.
  std::vector<Pmf> shiftedExact;
  std::vector<int> shiftedOf;
  for (int c = 0; c < kCharacteristics; ++c) {
    const auto& dice = tmpl.abilityDice[c];
    if (dice[0] < 1 || dice[3] == 0) continue;
    shiftedExact.push_back(shifted(*s.characteristics[c].pmf, dice[3]));
    shiftedOf.push_back(c);
  }
  std::vector<Tally> shiftedTallies(shiftedExact.begin(), shiftedExact.end());
  const Pmf bonusIndex = damageBonusAsIndex(s);
  Tally damageBonus(bonusIndex);
  const Pmf twoLinesExact{{0, 1}, {1 - s.chaosRoll.twoLines, s.chaosRoll.twoLines}};
  Tally twoLines(twoLinesExact);

  RandomSource random(20261221u + static_cast<std::uint32_t>(subject.category * 100 + subject.id));
  ChaosState chaos;
  GeneratedCreature creature;
  std::vector<float> values(numbers.size());
  for (int n = 0; n < kSamples; ++n) {
    generateCreature(tmpl, tables, random, chaos, creature);
    valuesOf(tmpl, s, creature, chaos, values.data());
    for (std::size_t k = 0; k < numbers.size(); ++k) tallies[k].add(values[k]);
    for (std::size_t k = 0; k < shiftedOf.size(); ++k)
      shiftedTallies[k].add(creature.charValue[shiftedOf[k]]);
    damageBonus.add(indexOfText(s, creature.damageBonus));
    twoLines.add(chaos.chaosTwoLines);
  }
  for (std::size_t k = 0; k < numbers.size(); ++k)
    EXPECT_TRUE(tallies[k].agrees()) << numbers[k].name;
  EXPECT_TRUE(damageBonus.agrees()) << "damage bonus";
  EXPECT_TRUE(twoLines.agrees()) << "two chaos lines";
  // The test tells a die that is one face off.
  for (std::size_t k = 0; k < shiftedOf.size(); ++k)
    EXPECT_FALSE(shiftedTallies[k].agrees()) << "shifted characteristic " << shiftedOf[k];
}

std::vector<Subject> subjects() {
  std::vector<Subject> out;
  for (int category = 1; category <= 3; ++category) {
    const CreatureFileBytes listFile(creatureFilePath(kSourceDir / "data", category));
    const CreatureIndex list = scanCreatureHeaders(listFile);
    for (int id = 1; id <= list.count(); ++id) out.push_back({kSourceDir / "data", category, id});
  }
  // The edge templates but the one of 10000 dice (three billion dice to roll).
  const auto edge = kSourceDir / "tests/fixtures/outputs/edge";
  const CreatureFileBytes listFile(creatureFilePath(edge, 1));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  for (int id = 1; id <= list.count(); ++id)
    if (id != 3) out.push_back({edge, 1, id});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Creatures, SampledStats, ::testing::ValuesIn(subjects()),
                         [](const ::testing::TestParamInfo<Subject>& info) {
                           return info.param.dir.filename().string() + "_" +
                                  std::to_string(info.param.category) + "_" +
                                  std::to_string(info.param.id);
                         });

}  // namespace
}  // namespace bestiaron::stats
