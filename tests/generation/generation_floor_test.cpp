// The benchmarks' generation floor makes every value generateCreature makes
// for the benchmark template, bit for bit, and draws the same random values:
// otherwise it would bound other work than generation's.
#include "generation_floor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "bench_template.h"
#include "generation/generate.h"

namespace bestiaron {
namespace {

// Comparing the bytes tells -0 from 0 and lets a NaN match its own bit pattern, neither of which
// == would do.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The arrays may differ in length, so n must not exceed the shorter one.
template <std::size_t N, std::size_t M>
bool sameBits(const std::array<float, N>& a, const std::array<float, M>& b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!sameBits(a[i], b[i])) return false;
  return true;
}

TEST(GenerationFloor, EveryValueOfGenerateCreatureBitForBit) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = bench::benchTemplate();
  // The template stays the same, so one plan serves every individual.
  const GenerationPlan plan = planGeneration(tmpl, tables);
  const bench::GenerationFloor floor(tables);
  const ChaosLines& lines = chaosLines();
  // Two sources with one seed give both sides the same sequence, and each counts its own draws.
  RandomSource a(20270103), b(20270103);
  ChaosState chaos;
  GeneratedCreature c;
  bench::FloorIndividual f;
  int twoLines = 0;
  for (int i = 0; i < 1000000; ++i) {
    generateCreature(plan, a, chaos, c);
    floor.individual(b, f);
    // Checked before the values, since one draw too many or too few would shift everything rolled
    // afterwards.
    ASSERT_EQ(a.drawn(), b.drawn()) << i;
    ASSERT_TRUE(sameBits(c.charValue, f.value, 7)) << i;
    ASSERT_TRUE(sameBits(c.magicPoints, f.magicPoints) &&
                sameBits(c.fatiguePoints, f.fatiguePoints) && sameBits(c.hitPoints, f.hitPoints) &&
                sameBits(c.dexStrikeRank, f.dexStrikeRank) &&
                sameBits(c.baseStrikeRank, f.baseStrikeRank))
        << i;
    ASSERT_EQ(c.damageBonus, f.damageBonus) << i;
    ASSERT_TRUE(sameBits(c.locationHp, f.locationHp, 7)) << i;
    ASSERT_TRUE(sameBits(c.categoryModifier, f.modifier, 7)) << i;
    ASSERT_TRUE(sameBits(c.skillBase, f.skillBase, 36)) << i;
    // Only the first five skills are compared.
    ASSERT_TRUE(sameBits(c.skillValue, f.skill, 5)) << i;
    ASSERT_TRUE(sameBits(chaos.chaosBonus, f.chaosBonus, 8)) << i;
    ASSERT_TRUE(sameBits(chaos.chaosTwoLines, f.chaosTwoLines)) << i;
    ASSERT_EQ(chaos.chaosLine1, f.chaosLine1) << i;
    // The floor keeps only the line's number, so its text is looked up before comparing.
    ASSERT_EQ(chaos.chaosText1, lines.line(f.chaosLine1)) << i;
    // The second line counts only when the flag is 1, and the flag has just been matched.
    if (f.chaosTwoLines == 1) {
      ++twoLines;
      ASSERT_EQ(chaos.chaosLine2, f.chaosLine2) << i;
      ASSERT_EQ(chaos.chaosText2, lines.line(f.chaosLine2)) << i;
    }
  }
  // Without enough two-line results the checks on the second line would pass without having tested
  // much.
  EXPECT_GT(twoLines, 1000) << "the doubling and roll-twice rows were rolled";
}

}  // namespace
}  // namespace bestiaron
