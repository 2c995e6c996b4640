// Micro-benchmarks of generation and its reports: one individual, its
// report, its JSON line, and one individual with its report and JSON line,
// on a template of 3D6 characteristics, seven locations, two weapons, five
// skills and three description lines.
#include <benchmark/benchmark.h>

#include <string>

#include "report/encounter.h"
#include "report/generate_creature.h"
#include "report/json_renderer.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

CreatureTemplate benchTemplate() {
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {3, 6, 0, 1};
  t.abilityDice[2] = {2, 6, 6, 1};
  t.moveText = {"3", "6"};
  t.bodyType = 1;
  t.locationCount = 7;
  t.locationArmour = {2, 2, 3, 3, 1, 1, 4};
  t.weaponCount = 2;
  t.weapons[0] = {sjis::lit("爪"), "1d6", 30, -1, -1, 2};
  t.weapons[1] = {sjis::lit("牙"), "2d4", 40, 20, 8, -2};
  t.skillCount = 5;
  for (int i = 0; i < 5; ++i) t.skills[i] = {static_cast<float>(3 + i * 6), 20};
  t.noteCount = 3;
  for (int i = 0; i < 3; ++i)
    t.noteLine[i] = sjis::lit("森に棲む、目立たない獣。夜に動き、昼は木の洞で眠る。");
  return t;
}

void BM_GenerateCreature(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = benchTemplate();
  RandomSource random(1);
  ChaosState chaos;
  GeneratedCreature creature;
  for (auto _ : state) {
    generateCreature(tmpl, tables, random, chaos, creature);
    benchmark::DoNotOptimize(creature.hitPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateCreature);

// The kind of the bench template, and the renderer that has begun it.
struct JsonBench {
  BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate tmpl = benchTemplate();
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
  generateCreature(bench.tmpl, bench.tables, random, roll.chaos, roll.creature);
  for (auto _ : state) {
    fillIndividualReport(bench.kind, roll.creature, roll.chaos, 1, 0, roll.report);
    benchmark::DoNotOptimize(roll.report.hitPoints);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndividualReport);

// One JSON line of a report, written again and again.
void BM_JsonLine(benchmark::State& state) {
  JsonBench bench;
  RandomSource random(1);
  IndividualRoll roll;
  rollIndividual(bench.kind, bench.tables, random, 1, roll);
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
    rollIndividual(bench.kind, bench.tables, random, ++number, roll);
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
