// The cost of the creature files: the header scan of a full file of 99
// records (done when a category is chosen) and the load of one record (when a
// creature is chosen). Both read the file from the page cache.
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"

namespace bestiaron {
namespace {

void BM_ScanCreatureHeaders(benchmark::State& state) {
  const bench::BenchDataDir dir;
  const CreatureFileBytes file(creatureFilePath(dir.path(), 1));
  CreatureIndex list;
  for (auto _ : state) {
    list = scanCreatureHeaders(file);
    benchmark::DoNotOptimize(list.count());
  }
  state.counters["creatures"] = list.count();
  state.counters["bytes"] =
      static_cast<double>(bench::benchCreatureFile(bench::kBenchCreatures).size());
}
BENCHMARK(BM_ScanCreatureHeaders)->Unit(benchmark::kMicrosecond);

// The last record: the farthest seek.
void BM_LoadCreatureTemplate(benchmark::State& state) {
  const bench::BenchDataDir dir;
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes file(creatureFilePath(dir.path(), 1));
  const CreatureIndex list = scanCreatureHeaders(file);
  CreatureTemplate tmpl;
  for (auto _ : state) {
    loadCreatureTemplate(file, list, bench::kBenchCreatures, tables, tmpl);
    benchmark::DoNotOptimize(tmpl.noteLine.data());
  }
}
BENCHMARK(BM_LoadCreatureTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bestiaron
