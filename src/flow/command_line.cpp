// The command line of the bestiaron executable: its commands, options, help
// texts and usage errors. The one file that knows CLI11, whose headers cost
// more to compile than the rest of a command: every command's own code takes
// plain options (flow/commands.h).
#include <CLI/CLI.hpp>
#include <iostream>
#include <limits>

#include "flow/commands.h"
#include "flow/file_problems.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"

namespace bestiaron {

namespace {

// --data-dir DIR on `app`, bound to `dir` (default: the current directory).
void addDataDirOption(CLI::App& app, std::filesystem::path& dir) {
  app.add_option("--data-dir", dir,
                 "Folder holding ZX_1.ZXM to ZX_3.ZXM (default: current folder)");
}

void addInteractiveOptions(CLI::App& app, InteractiveOptions& opts) {
  addDataDirOption(app, opts.dataDir);
  app.add_option("--seed", opts.seed,
                 "Start the random sequence from N instead of the time of day, so that a "
                 "session can be repeated");
  app.add_option("--color", opts.colour,
                 "Colours sent to the terminal: auto (default), truecolor, 256 or 16")
      ->check(CLI::IsMember({"auto", "truecolor", "256", "16"}));
  app.add_option("--save-dir", opts.saveDir,
                 "Folder where print/save writes its files (default: current folder)");
  app.footer(
      "Without a command Bestiaron starts the interactive generator (Enter, Esc, the cursor "
      "keys, PageDown for the next page and PageUp for the previous one).\n"
      "Exit status: 0 on leaving (also after a damaged creature file), 1 a creature file is "
      "missing or unreadable, 2 a usage error or no terminal, 130 Ctrl-C.");
}

CLI::App* addListCommand(CLI::App& app, ListOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "list",
      "List the creatures of one category: per creature its ID (its place in the file, from 1), "
      "a tab and its name, in UTF-8.");
  cmd->add_option("CATEGORY", opts.category, "Creature category: 1, 2 or 3 (ZX_1.ZXM to ZX_3.ZXM)")
      ->required()
      ->check(CLI::Range(1, 3));
  addDataDirOption(*cmd, opts.dataDir);
  cmd->add_option("--format", opts.format, "text (default) or json: an array of {\"id\", \"name\"}")
      ->check(CLI::IsMember({"text", "json"}));
  cmd->footer(
      "Only the names are read: a damaged record shows up when it is loaded (see `check`).\n"
      "Exit status: 0 success, 1 the creature file is missing or unreadable, 2 a usage error.");
  return cmd;
}

CLI::App* addCheckCommand(CLI::App& app, CheckOptions& opts) {
  CLI::App* cmd = app.add_subcommand(
      "check",
      "Check creature files: load every record and report each problem on standard output as "
      "\"FILE:LINE: message [creature] (detail)\".");
  cmd->add_option(
      "FILE", opts.files,
      "Creature files to check (default: ZX_1.ZXM, ZX_2.ZXM and ZX_3.ZXM in --data-dir)");
  addDataDirOption(*cmd, opts.dataDir);
  cmd->footer(
      "Each record is reported at its first fault: a key line that is missing, misspelt or has\n"
      "blanks around it, a count above its table, a body type that is not 1 to 27, more hit\n"
      "locations than the body has, a skill number that is not 1 to 35, more than 10000 dice,\n"
      "a number too large, or a file that ends inside a record. Warnings: lines ending with LF\n"
      "alone (no key line is recognised), a file in UTF-8 instead of Shift-JIS, a file without\n"
      "creatures, more than 99 creatures.\n"
      "Exit status: 0 no problem found, 1 a problem found (or a file missing or unreadable),\n"
      "2 a usage error.");
  return cmd;
}

// What the roll command reads before it becomes RollOptions: whether --seed
// and --png were given at all.
struct RollArguments {
  RollOptions options;
  std::int64_t seed = 0;
  std::filesystem::path png;
  CLI::Option* seedOption = nullptr;
  CLI::Option* pngOption = nullptr;
};

CLI::App* addRollCommand(CLI::App& app, RollArguments& args) {
  RollOptions& options = args.options;
  CLI::App* cmd = app.add_subcommand(
      "roll",
      "Roll individuals of one creature and print their creature sheets (or JSON, one per line)");
  cmd->add_option("CATEGORY", options.category, "Creature category, 1 to 3")
      ->required()
      ->check(CLI::Range(1, 3));
  cmd->add_option("ID", options.id, "Number of the creature in its category's file, from 1")
      ->required()
      ->check(CLI::Range(1, kMaxCreatures));
  addDataDirOption(*cmd, options.dataDir);
  args.seedOption =
      cmd->add_option("--seed", args.seed,
                      "Seed of the random sequence, 0 to 4294967295 (default: the time of day)")
          ->check(
              CLI::Range(std::int64_t{0}, std::int64_t{std::numeric_limits<std::uint32_t>::max()}));
  cmd->add_option("--count", options.count, "How many individuals to roll (default 1)")
      ->check(CLI::Range(std::int64_t{1}, std::int64_t{std::numeric_limits<int>::max()}));
  cmd->add_option("--skip", options.skip,
                  "Throw away N random values before the first individual (default 0), as a "
                  "saved sheet's header says, to roll an individual of a session again")
      ->check(CLI::Range(std::int64_t{0}, kMaxSkip));
  args.pngOption =
      cmd->add_option("--png", args.png,
                      "Also save the picture of the screen with the sheet as a PNG file; only with "
                      "--count 1, and never over an existing file");
  cmd->add_option("--format", options.format,
                  "sheet (default): the creature sheet as the screen shows it, then the whole "
                  "description; json: one JSON object per line")
      ->check(CLI::IsMember({"sheet", "json"}));
  cmd->footer(
      "Output is UTF-8; all K individuals come from one random sequence. Sheets are separated by\n"
      "a line holding only a form feed; in JSON each line is one object.\n"
      "Exit status: 0 success, 1 the creature file is missing, unreadable or damaged, 2 a usage "
      "error.");
  return cmd;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  CLI::App app{"Bestiaron: rolls individual creatures for a percentile-dice fantasy RPG.",
               "bestiaron"};
  app.require_subcommand(0, 1);
  InteractiveOptions interactive;
  ListOptions list;
  CheckOptions check;
  RollArguments roll;
  addInteractiveOptions(app, interactive);
  CLI::App* listCommand = addListCommand(app, list);
  CLI::App* checkCommand = addCheckCommand(app, check);
  CLI::App* rollCommand = addRollCommand(app, roll);
  try {
    app.parse(argc, argv);
    if (listCommand->parsed()) return runList(list, std::cout);
    if (checkCommand->parsed()) return runCheck(check, std::cout);
    if (rollCommand->parsed()) {
      if (roll.seedOption->count() > 0) roll.options.seed = roll.seed;
      if (roll.pngOption->count() > 0) roll.options.png = roll.png;
      return runRoll(roll.options, std::cout, std::cerr);
    }
    return runInteractive(interactive);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? kExitOk : kExitUsage;
  } catch (const CreatureFileError& e) {
    reportCreatureFileError(std::cerr, e);
    return kExitBadFile;
  }
}

}  // namespace bestiaron
