// The `stats` command on the command line: its options, then runStats.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "flow/commands.h"
#include "flow/stats_command.h"

namespace bestiaron {

// Ties the `stats` subcommand to runStats: parsing fills option objects held by shared pointers,
// then the callback turns the creature words into a category and an ID, runs the command and
// leaves its exit status in ctx.
void addStatsCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<StatsOptions>();
  auto creature = std::make_shared<std::vector<std::string>>();
  auto chaos = std::make_shared<std::string>("on");
  CLI::App* cmd = app.add_subcommand(
      "stats", "Exact statistics of one creature: the distribution of every number of its sheet");
  // One or two words are taken, so "1:4" and "1 4" both reach the callback, which has
  // parseCreatureArguments tell them apart.
  cmd->add_option("CREATURE", *creature,
                  "CATEGORY ID, or CATEGORY:ID (category 1 to 3, ID from 1 as `list` shows it)")
      ->required()
      ->expected(1, 2);
  addDataDirOption(*cmd, options->dataDir);
  cmd->add_option("--chaos", *chaos,
                  "on (default): the chaos roll and its bonuses are part of the distributions; "
                  "off: no chaos roll")
      ->check(CLI::IsMember({"on", "off"}));
  cmd->add_option("--format", options->format,
                  "text (default): tables and histograms for an 80-column terminal; json: one "
                  "JSON object")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->footer(
      "Computed from the template's dice under the program's own arithmetic, not by sampling.\n"
      "Exit status: 0 success, 1 the creature file is missing, unreadable or damaged, 2 a usage "
      "error.");
  // The callback runs during parsing, after this function has returned. Its copies of the shared
  // pointers keep the bound options alive; ctx is held by reference and must outlive the parse.
  cmd->callback([options, creature, chaos, &ctx] {
    const auto parsed = parseCreatureArguments(*creature);
    if (!parsed) {
      std::cerr << "stats: give the creature as CATEGORY ID or CATEGORY:ID\n";
      ctx.status = kExitUsage;
      return;
    }
    options->category = parsed->first;
    options->id = parsed->second;
    options->chaos = *chaos == "on";
    ctx.status = runStats(*options, std::cout, std::cerr);
  });
}

}  // namespace bestiaron
