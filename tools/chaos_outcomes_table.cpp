// Writes src/stats/chaos_outcomes_table.inc, the outcomes of the chaos roll
// as chaosDistribution() reads them, from their computation
// (stats::detail::computeChaosDistribution): a line per outcome, its eight
// bonuses a byte each (the bonus plus 128, armour first) and its
// probability's bits. `cmake --build build --target chaos_outcomes_inc`
// runs it; a test says when the committed table is no longer what it
// writes (after a change of the chaos table).
//
//   chaos_outcomes_table OUTPUT
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "stats/chaos_distribution.h"

int main(int argc, char** argv) {
  using namespace bestiaron::stats;
  if (argc != 2) {
    std::cerr << "usage: chaos_outcomes_table OUTPUT\n";
    return 2;
  }
  const ChaosDistribution chaos = detail::computeChaosDistribution();
  if (chaos.bytes.empty()) {
    std::cerr << "chaos_outcomes_table: a bonus is not a whole number from -128 to 127\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "// The chaos roll's outcomes, written by tools/chaos_outcomes_table.cpp: do\n"
         "// not edit. Per outcome its bonuses a byte each, armour first, and the bits\n"
         "// of its probability.\n";
  for (std::size_t k = 0; k < chaos.outcomes.size(); ++k) {
    std::uint64_t bonuses = 0;
    for (const auto& row : chaos.bytes.row) bonuses = bonuses << 8 | row[k];
    char line[64];
    std::snprintf(line, sizeof line, "{0x%016" PRIx64 ", 0x%016" PRIx64 "},\n", bonuses,
                  std::bit_cast<std::uint64_t>(chaos.outcomes[k].probability));
    out << line;
  }
  out.close();
  if (!out) {
    std::cerr << "chaos_outcomes_table: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
