// Micro-benchmarks of generation and its reports on the benchmark template
// (bench_template.h): one individual, the generation floor beside it, the
// report of an individual, its JSON line, and one individual with its report
// and JSON line.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_template.h"
#include "generation/generate.h"
#include "generation_floor.h"
#include "report/model/encounter.h"
#include "report/render/json_renderer.h"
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

// Every value BM_GenerateCreature makes, by the kernel written for the
// template: what generation is measured against.
void BM_GenerationFloor(benchmark::State& state) {
  const bench::GenerationFloor floor(loadBuiltInTables());
  RandomSource random(1);
  bench::FloorIndividual individual;
  for (auto _ : state) {
    floor.individual(random, individual);
    benchmark::DoNotOptimize(individual.hitPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerationFloor);

// The kind of the bench template, and the renderer that has begun it.
struct JsonBench {
  BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate tmpl = bench::benchTemplate();
  GenerationPlan plan = planGeneration(tmpl, tables);
  KindReport kind = makeKindReport({1, 1, sjis::lit("小さな獣"), &tmpl, 1}, tables);
  JsonLinesRenderer json;

  JsonBench() {
    std::string unused;
    RollInfo info;
    info.seed = 1;
    json.beginRoll(info, unused);
    json.beginKind(kind, unused);
  }
};

// The report of one generated individual.
void BM_IndividualReport(benchmark::State& state) {
  const JsonBench bench;
  RandomSource random(1);
  IndividualRoll roll;
  generateCreature(bench.plan, random, roll.chaos, roll.report.creature);
  for (auto _ : state) {
    fillIndividualReport(bench.kind, roll.chaos, 1, 0, roll.report);
    benchmark::DoNotOptimize(roll.report.creature.hitPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndividualReport);

// One JSON line of a report, written again and again.
void BM_JsonLine(benchmark::State& state) {
  JsonBench bench;
  RandomSource random(1);
  IndividualRoll roll;
  rollIndividual(bench.kind, bench.plan, random, 1, roll);
  std::string out;
  for (auto _ : state) {
    out.clear();
    bench.json.individual(bench.kind, roll.report, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_JsonLine);

// One individual generated, reported and written as its JSON line.
void BM_GenerateCreatureJsonLine(benchmark::State& state) {
  JsonBench bench;
  RandomSource random(1);
  IndividualRoll roll;
  std::string out;
  std::int64_t number = 0;
  for (auto _ : state) {
    rollIndividual(bench.kind, bench.plan, random, ++number, roll);
    out.clear();
    bench.json.individual(bench.kind, roll.report, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(out.size()));
}
BENCHMARK(BM_GenerateCreatureJsonLine);

}  // namespace
}  // namespace bestiaron
