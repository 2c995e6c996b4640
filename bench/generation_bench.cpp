// Micro-benchmarks of generation on the benchmark template: one individual,
// the limit harness beside it, and one individual with its JSON line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_template.h"
#include "flow/creature_json.h"
#include "generation/generate.h"
#include "limit_harness.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

void BM_GenerateCreature(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const GenerationPlan plan = planGeneration(bench::benchTemplate(), tables);
  RandomSource random(1);
  ChaosState chaos;
  GeneratedCreature creature;
  for (auto _ : state) {
    generateCreature(plan, random, chaos, creature);
    benchmark::DoNotOptimize(creature.hitPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateCreature);

// The same draws and float operations as BM_GenerateCreature, inline: what
// generation is measured against.
void BM_LimitHarness(benchmark::State& state) {
  const bench::LimitHarness harness(loadBuiltInTables());
  RandomSource random(1);
  bench::LimitIndividual individual;
  for (auto _ : state) {
    harness.individual(random, individual);
    benchmark::DoNotOptimize(individual.hitPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LimitHarness);

void BM_GenerateCreatureJsonLine(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = bench::benchTemplate();
  RandomSource random(1);
  ChaosState chaos;
  GeneratedCreature creature;
  const GenerationPlan plan = planGeneration(tmpl, tables);
  CreatureJsonWriter writer(tmpl, tables, RollSubject{1, 1, 1, sjis::lit("小さな獣")});
  std::string out;
  int index = 0;
  for (auto _ : state) {
    generateCreature(plan, random, chaos, creature);
    out.clear();
    writer.appendLine(out, ++index, creature, chaos);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_GenerateCreatureJsonLine);

}  // namespace
}  // namespace bestiaron
