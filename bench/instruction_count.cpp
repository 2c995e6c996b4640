// bestiaron_count WHAT N: N individuals of the benchmark template, for
// callgrind. bench/run counts the instructions of a run of N and of 2N and
// divides the difference by N, which leaves start-up and loading out.
//   generate  generateCreature on a plan made once, as `roll` calls it
//   floor     the generation floor (every value of generate, by a kernel
//             written for the template)
//   stats     the exact statistics of the template and their text, as
//             `stats` computes and writes them (N of them, not individuals)
// bestiaron_count replay FILE SEPARATOR N: the floor of an output, the first
// N items of FILE (what `roll` wrote; an item ends with SEPARATOR, "\n" for
// a line, "\f\n" between sheets) copied one at a time into a buffer that
// goes to standard output in the blocks roll writes; past the file's last
// item, from its first again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench_template.h"
#include "generation/generate.h"
#include "generation_floor.h"
#include "report/model/encounter.h"
#include "stats/creature_stats.h"
#include "stats/stats_text.h"

using namespace bestiaron;

namespace {

// "\n" and "\f\n" as the shell gives them, escapes and all.
std::string unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      out += c == 'n' ? '\n' : c == 'f' ? '\f' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

int replay(const char* file, std::string_view separator, long n) {
  // Read whole at once: in the time of the floor, not one copy more.
  std::string bytes;
  if (std::FILE* in = std::fopen(file, "rb")) {
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
      bytes.append(block, got);
    std::fclose(in);
  }
  // Where each item ends, found once for the whole file whatever N is, so
  // that the difference of two counts is the copying alone (finding the end
  // of a card, whose text holds a '<' every few bytes, costs more than its
  // copy).
  std::vector<std::size_t> ends;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t found = bytes.find(separator, at);
    at = found == std::string::npos ? bytes.size() : found + separator.size();
    ends.push_back(at);
  }
  std::string buffer;
  buffer.reserve(kOutputBlockBytes * 2);
  std::size_t item = 0, at = 0;
  for (long i = 0; i < n && !ends.empty(); ++i) {
    if (item == ends.size()) item = at = 0;  // from the start again, for a count past the file's
    const std::size_t end = ends[item++];
    buffer.append(bytes, at, end - at);
    at = end;
    if (buffer.size() >= kOutputBlockBytes) {
      if (::write(1, buffer.data(), buffer.size()) < 0) return 1;
      buffer.clear();
    }
  }
  if (!buffer.empty() && ::write(1, buffer.data(), buffer.size()) < 0) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "replay")
    return replay(argv[2], unescaped(argv[3]), std::strtol(argv[4], nullptr, 10));
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: bestiaron_count generate|floor|stats N\n"
                 "       bestiaron_count replay FILE SEPARATOR N\n");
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
  } else if (what == "floor") {
    const bench::GenerationFloor floor(tables);
    bench::FloorIndividual individual;
    for (long i = 0; i < n; ++i) {
      floor.individual(random, individual);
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
