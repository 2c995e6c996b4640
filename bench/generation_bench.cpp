// Micro-benchmarks of generation: one individual, and one individual with its
// JSON line, on a template of 3D6 characteristics, seven locations, two
// weapons, five skills and three description lines.
#include <benchmark/benchmark.h>

#include <string>

#include "flow/creature_json.h"
#include "report/generate_creature.h"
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

void BM_GenerateCreatureJsonLine(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = benchTemplate();
  RandomSource random(1);
  ChaosState chaos;
  GeneratedCreature creature;
  CreatureJsonWriter writer(tmpl, tables, RollSubject{1, 1, 1, sjis::lit("小さな獣")});
  std::string out;
  int index = 0;
  for (auto _ : state) {
    generateCreature(tmpl, tables, random, chaos, creature);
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
