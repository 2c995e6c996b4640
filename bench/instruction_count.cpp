// bestiaron_count WHAT N: N individuals of the benchmark template, for
// callgrind. bench/run counts the instructions of a run of N and of 2N and
// divides the difference by N, which leaves start-up and loading out.
//   generate  generateCreature on a plan made once, as `roll` calls it
//   limit     the limit harness (the same draws and float operations inline)
//   stats     the exact statistics of the template and their text, as
//             `stats` computes and writes them (N of them, not individuals)
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench_template.h"
#include "generation/generate.h"
#include "limit_harness.h"
#include "stats/creature_stats.h"
#include "stats/stats_text.h"

using namespace bestiaron;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bestiaron_count generate|limit|stats N\n");
    return 2;
  }
  const std::string_view what = argv[1];
  const long n = std::strtol(argv[2], nullptr, 10);
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = bench::benchTemplate();
  RandomSource random(1);
  float check = 0;
  if (what == "generate") {
    const GenerationPlan plan = planGeneration(tmpl, tables);
    ChaosState chaos;
    GeneratedCreature creature;
    for (long i = 0; i < n; ++i) {
      generateCreature(plan, random, chaos, creature);
      check += creature.hitPoints;
    }
  } else if (what == "limit") {
    const bench::LimitHarness harness(tables);
    bench::LimitIndividual individual;
    for (long i = 0; i < n; ++i) {
      harness.individual(random, individual);
      check += individual.hitPoints;
    }
  } else if (what == "stats") {
    const stats::StatsSubject subject{1, 1, "bench"};
    for (long i = 0; i < n; ++i) {
      const stats::CreatureStats s = stats::creatureStats(tmpl, tables);
      check += static_cast<float>(stats::statsText(s, tmpl, tables, subject).size());
    }
  } else {
    std::fprintf(stderr, "bestiaron_count: unknown work %s\n", argv[1]);
    return 2;
  }
  // Printed so that the work cannot be left out.
  std::printf("%g %llu\n", static_cast<double>(check),
              static_cast<unsigned long long>(random.drawn()));
  return 0;
}
