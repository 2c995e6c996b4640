// Generation against the reference (the first version's code, kept in
// tests/support): millions of individuals of every creature of the frozen
// libraries in tests/fixtures/outputs and of edge templates (fractional,
// negative, zero and not-a-number dice, 10000 dice, every body type, counts
// and skill numbers beyond their tables, values too large for the sheet)
// must come out the same value for value, every float bit for bit, with the
// random source at the same place after each one.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generation/generate.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "support/reference_generation.h"
#include "support/templates.h"

namespace bestiaron {
namespace {

// Sanitizer and unoptimized builds run a tenth of the individuals.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr std::uint64_t kScale = 10;
#else
// Divides both the draws spent on each template and the number of individuals the tests expect at
// the end, so the two stay in step.
constexpr std::uint64_t kScale = 1;
#endif

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

// The name appears in the failure message, together with the seed, the skip and the individual's
// number.
struct NamedTemplate {
  std::string name;
  CreatureTemplate tmpl;
};

// Loads every creature of the four fixture libraries, with names such as "bundled 2/5" for
// category 2, id 5.
std::vector<NamedTemplate> fixtureTemplates() {
  const std::filesystem::path root = std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs";
  struct Library {
    const char* dir;
    int category;
  };
  std::vector<NamedTemplate> out;
  for (const Library lib :
       {Library{"bundled", 1}, Library{"bundled", 2}, Library{"bundled", 3}, Library{"edge", 1}}) {
    const CreatureFileBytes file(creatureFilePath(root / lib.dir, lib.category));
    const CreatureIndex list = scanCreatureHeaders(file);
    // Ids start at 1, so the last one equals the count.
    for (int id = 1; id <= list.count(); ++id) {
      NamedTemplate t{
          std::string(lib.dir) + " " + std::to_string(lib.category) + "/" + std::to_string(id), {}};
      loadCreatureTemplate(file, list, id, tables(), t.tmpl);
      out.push_back(std::move(t));
    }
  }
  return out;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Templates the loader would refuse as well as ones it takes: generation
// must agree on anything a template can hold.
std::vector<NamedTemplate> edgeTemplates() {
  std::vector<NamedTemplate> out;
  // Stores a copy, so a caller may go on changing its template and add it again, as the
  // skill-number loop does.
  auto add = [&out](std::string name, const CreatureTemplate& t) {
    out.push_back({std::move(name), t});
  };
  // Starts at -1 and ends one past kBodyTypes, so numbers on both sides of the valid range are
  // tried, each with twelve locations.
  for (int body = -1; body <= kBodyTypes + 1; ++body) {
    CreatureTemplate t = testing::threeD6Template();
    t.bodyType = static_cast<float>(body);
    t.locationCount = 12;
    add("body type " + std::to_string(body), t);
  }
  // Fractions and NaN show whether both versions turn a body type that is not whole into the same
  // table row.
  for (float body : {0.5f, 1.5f, 2.5f, 26.5f, 27.5f, kNaN}) {
    CreatureTemplate t = testing::threeD6Template();
    t.bodyType = body;
    t.locationCount = 9.5f;
    add("body type " + std::to_string(body), t);
  }
  struct Dice {
    float count, sides, addend, multiplier;
  };
  // Count, sides, addend and multiplier, in that order. 16777216 is 2^24, beyond which a float can
  // no longer hold every whole number, and 3e9 is above the signed 32-bit range, so rounding and
  // conversion of the sides are put to the test. The -0 entries matter because the comparison goes
  // by bits.
  const Dice dice[] = {
      {10000, 6, 0, 1},       {10000, 100, 0.5f, 1},
      {10000, 1e6f, 0, 1},    {10000, 16777216.0f, 0, 1},
      {3, 16777218.0f, 0, 1}, {2, 3e9f, 0, 1},
      {2, 6.5f, 0, 1},        {3, 5.5f, 1.5f, 1},
      {1, 0.1f, 0, 1},        {-2, 6, 3, 1},
      {1, -6, 0, 1},          {3, -0.5f, 0, 1},
      {3, 0, 5, 1},           {3, -0.0f, 0, 1},
      {2.5f, 6, 0, 1},        {0.99f, 6, 0, 1},
      {3, 6, 0, -1},          {3, 6, 0, 0},
      {3, 6, 0, -0.0f},       {3, 6, 0, 0.3f},
      {3, 6, -0.0f, 1},       {2, 6, 1e7f, 1},
      {2, 6, 0, 1e7f},        {2, 6, 0, 3e38f},
      {2, kNaN, 0, 1},        {kNaN, 6, 0, 1},
      {2, kInf, 0, 1},        {2, -kInf, 0, 1},
      {2, 6, kInf, 1},        {2, 6, -kInf, 1},
      {2, 6, kNaN, 1},        {1, 1, 0, 1},
      {1, 1e-30f, 0, 1},
  };
  for (const Dice& d : dice) {
    for (int which : {0, 2, 5}) {  // STR (damage bonus, modifiers), SIZ (hit points), DEX
      CreatureTemplate t = testing::threeD6Template();
      t.abilityDice[which] = {d.count, d.sides, d.addend, d.multiplier};
      t.skillCount = 10;
      // Skill numbers 1, 5, 9 and so on up to 37, so that a change in the characteristic is seen
      // through many skills' modifiers.
      for (int i = 0; i < 10; ++i) t.skills[i] = {static_cast<float>(1 + i * 4), 10};
      std::ostringstream name;
      name << "characteristic " << which << " dice " << d.count << "," << d.sides << "," << d.addend
           << "," << d.multiplier;
      add(name.str(), t);
    }
  }
  const float skillNumbers[] = {-1, 0,     0.5f, 1,     1.5f, 2.5f, 7,     7.5f, 8,
                                12, 13,    24,   24.5f, 25,   28,   29,    32,   33,
                                34, 34.5f, 35,   35.5f, 36,   kNaN, -0.0f, 1e9f};
  CreatureTemplate skills = testing::threeD6Template();
  skills.skillCount = 10.5f;
  // Ten numbers go into each template. There are 26 of them, so the starts are 0, 10 and 20, and
  // the last template wraps round to use the first four again.
  for (std::size_t start = 0; start < std::size(skillNumbers); start += 10) {
    for (int i = 0; i < 10; ++i) {
      const std::size_t k = (start + i) % std::size(skillNumbers);
      // Slots 0, 3, 6 and 9 get a percentage of -0; the others get 12.5 times their index, such as
      // 25 in slot 2.
      skills.skills[i] = {skillNumbers[k], i % 3 == 0 ? -0.0f : 12.5f * static_cast<float>(i)};
    }
    add("skill numbers from " + std::to_string(start), skills);
  }
  // The same value serves as location count and skill count, covering negative, fractional,
  // oversized and NaN counts.
  for (float count : {-1.0f, 0.0f, 0.5f, 1.0f, 7.5f, 12.0f, 13.0f, 1e9f, kNaN}) {
    CreatureTemplate t = testing::threeD6Template();
    t.locationCount = count;
    t.skillCount = count;
    // Every slot is filled, so a count that reads further than it should picks up a real skill and
    // changes the result.
    for (int i = 0; i < kMaxSkills; ++i) t.skills[i] = {static_cast<float>(3 * i + 1), 5};
    add("counts " + std::to_string(count), t);
  }
  return out;
}

// Templates made of random picks among the values above.
std::vector<NamedTemplate> randomTemplates(int count) {
  // The seed is fixed and the picks use a plain remainder instead of a standard distribution,
  // whose results may differ between libraries, so the same templates come out everywhere.
  std::mt19937 pick(20250101);
  auto any = [&pick](std::initializer_list<float> values) {
    return *(values.begin() + pick() % values.size());
  };
  std::vector<NamedTemplate> out;
  for (int n = 0; n < count; ++n) {
    CreatureTemplate t;
    for (auto& d : t.abilityDice) {
      // A value listed more than once is picked more often. The multiplier list below holds 1
      // three times in nine, so about a third of the dice keep their plain sum.
      d[0] = any({0, 1, 2, 3, 3, 4, 2.5f, -1, 0.5f, 18});
      d[1] = any({6, 6, 4, 8, 10, 20, 100, 0, -6, 5.5f, 0.5f, 1e6f, 3e9f, -0.0f});
      d[2] = any({0, 0, 6, -3, 1.5f, -0.0f, 100});
      d[3] = any({1, 1, 1, 0, -1, 0.5f, 1.5f, 0.3f, 1e4f});
    }
    t.bodyType = any({0, 1, 2, 3, 5, 9, 14, 20, 27, 28, 1.5f, 2.5f, -1});
    t.locationCount = any({0, 1, 3, 6, 7, 8, 10, 12, 13, 5.5f});
    t.skillCount = any({0, 1, 3, 5, 10, 11, 2.5f});
    for (auto& s : t.skills) {
      s.skillNumber = any({1, 5, 7, 8, 13, 24, 25, 29, 33, 34, 35, 0, 36, 2.5f, 3.5f, -1});
      s.skillPercent = any({0, 20, 35.5f, -5, -0.0f, 100});
    }
    out.push_back({"random template " + std::to_string(n), t});
  }
  return out;
}

// Every float compared by its bits: -0 and 0 differ, a NaN equals only its own bits.
bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Describes the first element whose bits differ, with the tested value first and the reference
// value second, or returns an empty string when all N agree.
template <std::size_t N>
std::string firstDifference(const char* what, const std::array<float, N>& a,
                            const std::array<float, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (!sameBits(a[i], b[i]))
      return std::string(what) + "[" + std::to_string(i) + "] " + std::to_string(a[i]) +
             " instead of " + std::to_string(b[i]);
  return {};
}

// The first value that differs, or empty.
std::string difference(const GeneratedCreature& got, const ChaosState& gotChaos,
                       const GeneratedCreature& want, const ChaosState& wantChaos) {
  // Holds the first difference found. Both helpers leave it alone once it is set, so the order of
  // the calls below decides which value is reported.
  std::string d;
  auto scalar = [&d](const char* what, float a, float b) {
    if (d.empty() && !sameBits(a, b))
      d = std::string(what) + " " + std::to_string(a) + " instead of " + std::to_string(b);
  };
  auto array = [&d](std::string found) {
    if (d.empty()) d = std::move(found);
  };
  array(firstDifference("charValue", got.charValue, want.charValue));
  scalar("magicPoints", got.magicPoints, want.magicPoints);
  scalar("fatiguePoints", got.fatiguePoints, want.fatiguePoints);
  scalar("hitPoints", got.hitPoints, want.hitPoints);
  // The first version kept the four characters of the sheet's field; from
  // 100 dice on the text is longer, and its last four are that field.
  const std::string field = got.damageBonus.size() > 4
                                ? got.damageBonus.substr(got.damageBonus.size() - 4)
                                : got.damageBonus;
  // For example, "100d6" is compared by its last four characters, "00d6".
  if (d.empty() && field != want.damageBonus)
    d = "damageBonus \"" + got.damageBonus + "\" instead of \"" + want.damageBonus + "\"";
  scalar("dexStrikeRank", got.dexStrikeRank, want.dexStrikeRank);
  scalar("baseStrikeRank", got.baseStrikeRank, want.baseStrikeRank);
  array(firstDifference("locationHp", got.locationHp, want.locationHp));
  array(firstDifference("categoryModifier", got.categoryModifier, want.categoryModifier));
  array(firstDifference("skillBase", got.skillBase, want.skillBase));
  array(firstDifference("skillValue", got.skillValue, want.skillValue));
  array(firstDifference("chaosBonus", gotChaos.chaosBonus, wantChaos.chaosBonus));
  scalar("chaosTwoLines", gotChaos.chaosTwoLines, wantChaos.chaosTwoLines);
  if (d.empty() && gotChaos.chaosText1 != wantChaos.chaosText1) d = "chaosText1";
  // The second text is compared only when the reference has two lines. The flags were compared
  // just before, so a disagreement over them is reported first.
  if (d.empty() && wantChaos.chaosTwoLines == 1 && gotChaos.chaosText2 != wantChaos.chaosText2)
    d = "chaosText2";
  return d;
}

// Rolls individuals of one template with both until `draws` values are
// used (at least `minimum` individuals); returns how many were compared.
std::uint64_t compareTemplate(const NamedTemplate& t, std::uint32_t seed, std::uint64_t skip,
                              std::uint64_t draws, std::uint64_t minimum) {
  // Both sources start from the same seed and skip the same number of values, which also tests
  // generation from a place other than the start of the sequence.
  RandomSource random(seed);
  reference::ReferenceRandom expected(seed);
  random.skip(skip);
  expected.skip(skip);
  const GenerationPlan plan = planGeneration(t.tmpl, tables());
  // These are reused for every individual, so anything a generation fails to reset carries over
  // and shows up as a difference in the next one.
  ChaosState chaos, wantChaos;
  GeneratedCreature got, want;
  std::uint64_t n = 0;
  // The budget is counted on the reference source, less the values skipped at the start. The
  // minimum matters for costly templates: with 10000 dice in one characteristic, 20,000 draws
  // would be used up after two individuals.
  while (n < minimum || expected.drawn() - skip < draws) {
    // Every tenth through the call that plans the template itself.
    if (n % 10 == 9)
      generateCreature(t.tmpl, tables(), random, chaos, got);
    else
      generateCreature(plan, random, chaos, got);
    reference::generateCreature(t.tmpl, tables(), expected, wantChaos, want);
    ++n;
    const std::string d = difference(got, chaos, want, wantChaos);
    // The position is compared even when all values agree, because an extra draw may leave this
    // individual unchanged and still alter the next.
    if (!d.empty() || random.drawn() != expected.drawn()) {
      ADD_FAILURE() << t.name << ", seed " << seed << " skip " << skip << ", individual " << n
                    << ": "
                    << (d.empty() ? "drawn() " + std::to_string(random.drawn()) + " instead of " +
                                        std::to_string(expected.drawn())
                                  : d);
      // Stops at the first failure: once the sources are out of step, later differences say
      // nothing new.
      return n;
    }
  }
  return n;
}

TEST(GenerationReference, EveryFixtureCreatureAsTheFirstVersionRolledIt) {
  const auto templates = fixtureTemplates();
  // An exact count, so that a library that is missing or only partly read fails here and does not
  // quietly shrink the test.
  ASSERT_EQ(templates.size(), 83u);
  std::uint64_t individuals = 0;
  std::uint32_t seed = 1;
  for (const NamedTemplate& t : templates) {
    individuals += compareTemplate(t, seed, seed % 700, 600'000 / kScale, 20);
    // Gives each template its own seed, the same on every run. The unsigned product wraps modulo
    // 2^32: seed 1 becomes 2654435778, which gives the second template a skip of 78.
    seed = seed * 2654435761u + 17;
  }
  RecordProperty("individuals", std::to_string(individuals));
  // The 83 templates share about 49.8 million draws, so this holds while an individual uses fewer
  // than about 49 on average.
  EXPECT_GT(individuals, 1'000'000u / kScale);
}

TEST(GenerationReference, EdgeTemplatesAsTheFirstVersionRolledThem) {
  std::uint64_t individuals = 0;
  std::uint32_t seed = 99;
  for (const NamedTemplate& t : edgeTemplates()) {
    // No skip here: each edge template starts at the beginning of its seed's sequence.
    individuals += compareTemplate(t, seed, 0, 200'000 / kScale, 20);
    seed = seed * 2654435761u + 17;
  }
  // Many templates with a tenth of the draws each: the aim is to meet many combinations of values,
  // not many individuals of one template. The seed carries on from the edge templates.
  for (const NamedTemplate& t : randomTemplates(2000)) {
    individuals += compareTemplate(t, seed, seed % 1000, 20'000 / kScale, 10);
    seed = seed * 2654435761u + 17;
  }
  RecordProperty("individuals", std::to_string(individuals));
  // Guards against a run that passes only because it compared very little.
  EXPECT_GT(individuals, 500'000u / kScale);
}

}  // namespace
}  // namespace bestiaron
