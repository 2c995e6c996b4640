// A roll: an encounter of one or more kinds of creature, each a number of
// times, all from one random sequence, streamed through a renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "chaos/chaos_state.h"
#include "dice/random_source.h"
#include "generation/generated_creature.h"
#include "generation/generation_plan.h"
#include "library/builtin_tables.h"
#include "report/model/explanation.h"
#include "report/model/individual_report.h"
#include "report/model/kind_report.h"
#include "report/model/roll_renderer.h"

namespace bestiaron {

struct Encounter {
  std::uint32_t seed = 0;
  std::uint64_t skip = 0;  // values thrown away before the first individual
  std::vector<EncounterGroup> groups;
  // Every individual's report points to how its values came about.
  bool explain = false;
  // The number of the first individual: an encounter's reinforcements are
  // numbered on after its last individual.
  std::int64_t firstNumber = 1;
};

// One individual's chaos roll and its report, which holds the individual as
// generation leaves it (report.creature).
struct IndividualRoll {
  ChaosState chaos;
  IndividualReport report;
};

// The next individual of `kind` from `random`: generateCreature (with the
// chaos roll or without, as the kind says), then its report, number
// `number` of its roll.
void rollIndividual(const KindReport& kind, const BuiltInTables& tables, RandomSource& random,
                    std::int64_t number, IndividualRoll& out);
// The same with the plan of the kind's template made already (planGeneration).
void rollIndividual(const KindReport& kind, const GenerationPlan& plan, RandomSource& random,
                    std::int64_t number, IndividualRoll& out);

// The same, rolled with a trace that records into `explanation` how each
// value came about; the report points to it. The individual is the one the
// plain roll gives: the trace draws no value.
void rollIndividual(const KindReport& kind, const GenerationPlan& plan, RandomSource& random,
                    std::int64_t number, IndividualRoll& out, Explanation& explanation);

// Where a roll's output goes, a block at a time; false ends the roll (the
// output can no longer be written).
using OutputSink = std::function<bool(std::string_view block)>;

// Output goes out in blocks of about this size, so that memory stays flat
// however many individuals are asked for.
inline constexpr std::size_t kOutputBlockBytes = 64 * 1024;

// Rolls the groups in order, the individuals numbered 1, 2, ... across the
// encounter, and hands what `renderer` makes of them to `sink` in blocks of
// about 64 KB. False when the sink refused a block.
bool rollEncounter(const Encounter& encounter, const BuiltInTables& tables, RollRenderer& renderer,
                   const OutputSink& sink);

}  // namespace bestiaron
