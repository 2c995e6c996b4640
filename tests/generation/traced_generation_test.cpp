// Generation with a trace: a recording trace is told every chaos roll and
// every characteristic die, and what it is told is exactly the random values
// the individual was made of, replayed from the same seed; tracing draws
// nothing and changes nothing.
#include "generation/traced_generation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "chaos/chaos_table.h"
#include "support/templates.h"
#include "text/numbers.h"

namespace bestiaron {
namespace {

struct RecordingTrace {
  std::vector<ChaosRollStep> chaos;
  std::vector<std::pair<int, float>> faces;  // characteristic, face
  void chaosRoll(const ChaosRollStep& step) { chaos.push_back(step); }
  void characteristicDie(int characteristic, float face) {
    faces.push_back({characteristic, face});
  }
};

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The chaos steps from `next` on form one roll and the rolls it nests (a
// doubling row nests one, a roll-twice row two); returns the step after them.
std::size_t expectOneRoll(const std::vector<ChaosRollStep>& steps, std::size_t next, int depth) {
  EXPECT_LT(next, steps.size());
  if (next >= steps.size()) return next;
  const ChaosRollStep& step = steps[next++];
  EXPECT_EQ(step.depth, depth);
  const ChaosEffect effect = chaosTable()[step.row].effect;
  const int nested = effect == ChaosEffect::Doubling ? 1 : effect == ChaosEffect::RollTwice ? 2 : 0;
  for (int k = 0; k < nested; ++k) next = expectOneRoll(steps, next, depth + 1);
  return next;
}

// Replays the trace of one individual on `replay` (at the place where the
// individual began): every value drawn is accounted for, in order.
void expectTraceIsTheDraws(const RecordingTrace& trace, const CreatureTemplate& tmpl,
                           const GeneratedCreature& out, const ChaosState& chaos,
                           RandomSource& replay) {
  EXPECT_EQ(expectOneRoll(trace.chaos, 0, 0), trace.chaos.size());
  std::array<float, 8> bonus{};
  for (const ChaosRollStep& step : trace.chaos) {
    EXPECT_EQ(step.sides, step.depth == 0 ? 100 : 95);
    EXPECT_EQ(static_cast<int>(replay.randomUnit() * static_cast<float>(step.sides)) + 1,
              step.result);
    const ChaosRow& row = chaosTable()[step.row];
    EXPECT_GE(step.result, row.low);
    EXPECT_LE(step.result, row.high);
    for (int k = 0; k < row.rollCount; ++k) {
      int sum = 0;
      for (int d = 0; d < row.dice[k].count; ++d)
        sum += static_cast<int>(replay.randomUnit() * static_cast<float>(row.dice[k].sides)) + 1;
      EXPECT_EQ(step.value[k], row.dice[k].scale * sum);
    }
    if (row.effect == ChaosEffect::Bonus) {
      EXPECT_EQ(step.bonusIndex, row.bonusIndex);
      EXPECT_EQ(step.bonus, static_cast<float>(row.fixedBonus + step.value[0]));
      bonus[row.bonusIndex] += step.bonus;
    } else {
      EXPECT_EQ(step.bonusIndex, -1);
    }
  }
  EXPECT_EQ(bonus, chaos.chaosBonus);

  std::size_t f = 0;
  for (int i = 0; i < kCharacteristics; ++i) {
    const auto& dice = tmpl.abilityDice[i];
    float sum = 0;
    for (int k = 0; k < loopCount(dice[0]); ++k, ++f) {
      ASSERT_LT(f, trace.faces.size());
      EXPECT_EQ(trace.faces[f].first, i);
      const float face = intFloor(replay.randomUnit() * dice[1]) + 1;
      EXPECT_EQ(bits(trace.faces[f].second), bits(face));
      sum += trace.faces[f].second;
    }
    EXPECT_EQ(bits(out.charValue[i]), bits(dice[3] * (dice[2] + sum) + chaos.chaosBonus[i + 1]));
  }
  EXPECT_EQ(f, trace.faces.size());
}

TEST(TracedGeneration, TheTraceIsExactlyTheDrawsOfEachIndividual) {
  CreatureTemplate fractional = testing::threeD6Template();
  fractional.abilityDice[1] = {2.5f, 5.5f, 1.5f, 0.5f};  // float faces
  fractional.abilityDice[3] = {0, 6, 10, 1};             // no dice
  CreatureTemplate many = testing::threeD6Template();
  many.abilityDice[0] = {700, 6, 0, 1};  // more than one block of values
  for (const CreatureTemplate& tmpl : {testing::threeD6Template(), fractional, many}) {
    const GenerationPlan plan = planGeneration(tmpl, tables());
    RandomSource traced(2024), plain(2024), replay(2024);
    ChaosState chaos, plainChaos;
    GeneratedCreature out, plainOut;
    bool nested = false;
    for (int n = 0; n < 3000; ++n) {
      RecordingTrace trace;
      generateCreature(plan, traced, chaos, out, trace);
      generateCreature(plan, plain, plainChaos, plainOut);
      ASSERT_EQ(traced.drawn(), plain.drawn()) << "the trace draws nothing";
      ASSERT_EQ(out.charValue, plainOut.charValue);
      ASSERT_EQ(chaos.chaosText1, plainChaos.chaosText1);
      expectTraceIsTheDraws(trace, tmpl, out, chaos, replay);
      ASSERT_EQ(replay.drawn(), traced.drawn()) << "individual " << n;
      nested = nested || trace.chaos.size() > 2;
    }
    EXPECT_TRUE(nested) << "a roll twice that nests a doubling was seen";
  }
}

// Templates of up to four whole dice a characteristic take a shorter way
// when not traced, which reads the values behind each characteristic's
// dice (behind the take, for the last one): the same sums as the traced
// individuals' dice one by one, for every count 0 to 4, sides of 0, 1 and
// 100, and takes that end anywhere in the source's blocks.
TEST(TracedGeneration, EveryCountOfWholeDiceUpToFourGivesTheSumOfItsFaces) {
  CreatureTemplate mixed = testing::threeD6Template();
  mixed.abilityDice[0] = {1, 100, 0, 1};
  mixed.abilityDice[1] = {4, 6, -3, 2};
  mixed.abilityDice[2] = {0, 6, 8, 1};
  mixed.abilityDice[3] = {2, 0, 1, 1};
  mixed.abilityDice[4] = {3, 1, 0, 0.5f};
  mixed.abilityDice[5] = {2, 10, 0, 1};
  mixed.abilityDice[6] = {4, 100, 0, 1};  // the last reads past the take
  const GenerationPlan plan = planGeneration(mixed, tables());
  ASSERT_TRUE(plan.allFourDice);
  RandomSource traced(7), plain(7), replay(7);
  ChaosState chaos, plainChaos;
  GeneratedCreature out, plainOut;
  for (int n = 0; n < 3000; ++n) {
    RecordingTrace trace;
    generateCreature(plan, traced, chaos, out, trace);
    generateCreature(plan, plain, plainChaos, plainOut);
    for (int i = 0; i < kCharacteristics; ++i)
      ASSERT_EQ(bits(out.charValue[i]), bits(plainOut.charValue[i])) << n << " " << i;
    expectTraceIsTheDraws(trace, mixed, out, chaos, replay);
    ASSERT_EQ(replay.drawn(), plain.drawn()) << "individual " << n;
  }
}

// Without a chaos roll an individual is made of the same values as one with
// it, less those its chaos roll drew: nothing is drawn for chaos, no bonus
// applies, and everything no bonus touched is the same.
TEST(TracedGeneration, WithoutAChaosRollOnlyTheChaosRollsDrawsAreMissing) {
  CreatureTemplate many = testing::threeD6Template();
  many.abilityDice[0] = {700, 6, 0, 1};
  for (const CreatureTemplate& tmpl : {testing::threeD6Template(), many}) {
    const GenerationPlan withChaos = planGeneration(tmpl, tables());
    const GenerationPlan withoutChaos = planGeneration(tmpl, tables(), false);
    RandomSource on(99), off(99);
    ChaosState onChaos, offChaos;
    GeneratedCreature onOut, offOut;
    bool unraised = false;
    for (int n = 0; n < 2000; ++n) {
      RecordingTrace onTrace, offTrace;
      const std::uint64_t start = on.drawn();
      generateCreature(withChaos, on, onChaos, onOut, onTrace);
      std::uint64_t chaosDraws = 0;
      for (const ChaosRollStep& step : onTrace.chaos) {
        const ChaosRow& row = chaosTable()[step.row];
        chaosDraws += 1;
        for (int k = 0; k < row.rollCount; ++k) chaosDraws += row.dice[k].count;
      }
      ASSERT_EQ(off.drawn(), start);
      while (off.drawn() < start + chaosDraws) off.randomUnit();
      generateCreature(withoutChaos, off, offChaos, offOut, offTrace);

      ASSERT_EQ(off.drawn(), on.drawn()) << "individual " << n;
      EXPECT_TRUE(offTrace.chaos.empty());
      EXPECT_EQ(offChaos.chaosBonus, (std::array<float, 8>{}));
      ASSERT_EQ(offTrace.faces, onTrace.faces);
      bool raised = false;
      for (int i = 0; i < kCharacteristics; ++i) {
        EXPECT_EQ(bits(offOut.charValue[i]), bits(onOut.charValue[i] - onChaos.chaosBonus[i + 1]));
        raised = raised || onChaos.chaosBonus[i + 1] != 0;
      }
      if (raised) continue;
      unraised = true;
      EXPECT_EQ(bits(offOut.hitPoints), bits(onOut.hitPoints));
      EXPECT_EQ(bits(offOut.magicPoints), bits(onOut.magicPoints));
      EXPECT_EQ(offOut.damageBonus, onOut.damageBonus);
      EXPECT_EQ(offOut.locationHp, onOut.locationHp);
      EXPECT_EQ(offOut.skillValue, onOut.skillValue);
    }
    EXPECT_TRUE(unraised);
  }
}

}  // namespace
}  // namespace bestiaron
