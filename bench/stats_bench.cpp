// The exact statistics of a creature: every bundled creature (the target is
// 50 ms for each), a template whose seven characteristics are 10000 dice
// each (1 s), the edge template of 10000 dice that the tests keep, and the
// two renderers.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_template.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/creature_stats.h"
#include "stats/stats_json.h"
#include "stats/stats_text.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

const std::filesystem::path kSourceDir = BESTIARON_SOURCE_DIR;

CreatureTemplate loadFrom(const std::filesystem::path& dir, int category, int id,
                          const BuiltInTables& tables) {
  const CreatureFileBytes listFile(creatureFilePath(dir, category));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  CreatureTemplate tmpl;
  loadCreatureTemplate(listFile, list, id, tables, tmpl);
  return tmpl;
}

// Arguments: category and ID of every bundled creature.
void everyBundledCreature(benchmark::internal::Benchmark* b) {
  for (int category = 1; category <= 3; ++category) {
    const CreatureFileBytes listFile(creatureFilePath(kSourceDir / "data", category));
    const CreatureIndex list = scanCreatureHeaders(listFile);
    for (int id = 1; id <= list.count(); ++id) b->Args({category, id});
  }
}

void BM_StatsBundled(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = loadFrom(kSourceDir / "data", static_cast<int>(state.range(0)),
                                         static_cast<int>(state.range(1)), tables);
  for (auto _ : state) {
    const stats::CreatureStats s = stats::creatureStats(tmpl, tables);
    benchmark::DoNotOptimize(s.hitPoints.pmf);
  }
}
BENCHMARK(BM_StatsBundled)->Apply(everyBundledCreature)->Unit(benchmark::kMillisecond);

// The benchmark template with 10000D6 for all seven characteristics.
CreatureTemplate tenThousandDice() {
  CreatureTemplate t = bench::benchTemplate();
  for (auto& dice : t.abilityDice) dice = {10000, 6, 0, 1};
  return t;
}

void BM_StatsTenThousandDice(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = tenThousandDice();
  for (auto _ : state) {
    const stats::CreatureStats s = stats::creatureStats(tmpl, tables);
    benchmark::DoNotOptimize(s.hitPoints.pmf);
  }
}
BENCHMARK(BM_StatsTenThousandDice)->Unit(benchmark::kMillisecond);

// The tests' edge template: 10000D6, 10000D100 and 10000D6 x 0.01.
void BM_StatsEdgeTenThousandDice(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = loadFrom(kSourceDir / "tests/fixtures/outputs/edge", 1, 3, tables);
  for (auto _ : state) {
    const stats::CreatureStats s = stats::creatureStats(tmpl, tables);
    benchmark::DoNotOptimize(s.hitPoints.pmf);
  }
}
BENCHMARK(BM_StatsEdgeTenThousandDice)->Unit(benchmark::kMillisecond);

void BM_StatsRenderers(benchmark::State& state) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = loadFrom(kSourceDir / "data", 1, 1, tables);
  const stats::CreatureStats s = stats::creatureStats(tmpl, tables);
  const stats::StatsSubject subject{1, 1, sjis::lit("人間の農夫")};
  for (auto _ : state) {
    const std::string text = stats::statsText(s, tmpl, tables, subject);
    const std::string json = stats::statsJson(s, tmpl, tables, subject);
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(json.data());
  }
}
BENCHMARK(BM_StatsRenderers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bestiaron
