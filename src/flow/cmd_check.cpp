// The `check` command: loads every record of each creature file and reports
// each problem as "FILE:LINE: message [creature] (detail)".
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "flow/commands.h"
#include "flow/report.h"
#include "library/builtin_tables.h"
#include "library/creature_check.h"
#include "library/creature_file_bytes.h"

namespace bestiaron {

namespace {

struct CheckOptions {
  std::vector<std::string> files;
  std::filesystem::path dataDir;
};

// True when some file had a problem.
bool runCheck(const CheckOptions& opts) {
  std::vector<std::filesystem::path> files(opts.files.begin(), opts.files.end());
  if (files.empty())
    for (int category = 1; category <= 3; ++category)
      files.push_back(creatureFilePath(opts.dataDir, category));
  const BuiltInTables tables = loadBuiltInTables();
  bool problems = false;
  for (const auto& file : files) {
    for (const CheckFinding& f : checkCreatureFile(CreatureFileBytes(file), tables)) {
      reportProblem(std::cout, f.file, f.line, f.message, f.creature, f.detail);
      problems = true;
    }
  }
  std::cout.flush();
  return problems;
}

}  // namespace

void addCheckCommand(CLI::App& app, CommandContext& ctx) {
  auto opts = std::make_shared<CheckOptions>();
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check creature files: load every record and report each problem on standard output as "
      "\"FILE:LINE: message [creature] (detail)\".");
  cmd->add_option(
      "FILE", opts->files,
      "Creature files to check (default: ZX_1.ZXM, ZX_2.ZXM and ZX_3.ZXM in --data-dir)");
  addDataDirOption(*cmd, opts->dataDir);
  cmd->footer(
      "Each record is reported at its first fault: a key line that is missing, misspelt or has\n"
      "blanks around it, a count above its table, a body type that is not 1 to 27, more hit\n"
      "locations than the body has, a skill number that is not 1 to 35, more than 10000 dice,\n"
      "a number too large, or a file that ends inside a record. Warnings: lines ending with LF\n"
      "alone (no key line is recognised), a file in UTF-8 instead of Shift-JIS, a file without\n"
      "creatures, more than 99 creatures.\n"
      "Exit status: 0 no problem found, 1 a problem found (or a file missing or unreadable),\n"
      "2 a usage error.");
  cmd->callback([opts, &ctx] { ctx.status = runCheck(*opts) ? kExitBadFile : kExitOk; });
}

}  // namespace bestiaron
