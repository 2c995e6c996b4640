// The `roll` command: K individuals of one creature from one continuing
// random sequence, on standard output as creature sheets (the screen's sheet
// as text, one page each) or as one JSON object per line.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "chaos/chaos_state.h"
#include "flow/commands.h"
#include "flow/creature_json.h"
#include "flow/sheet_text.h"
#include "generation/generate.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_list.h"
#include "library/sjis.h"

namespace bestiaron {

namespace {

struct RollOptions {
  int category = 0;
  int id = 0;
  std::filesystem::path dataDir;
  std::int64_t seed = 0;
  bool seedGiven = false;
  std::int64_t count = 1;
  std::string format = "sheet";
};

// Output goes out in blocks of this size, so that memory stays flat however
// many individuals are asked for.
constexpr std::size_t kFlushBytes = 64 * 1024;

int runRoll(const RollOptions& options, std::ostream& out, std::ostream& err) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureList list;
  scanCreatureHeaders(list, options.category, options.dataDir);
  if (options.id > list.count()) {
    err << "roll: no creature " << options.id << " in "
        << creatureFilePath(options.dataDir, options.category).string() << ", which holds "
        << list.count() << (list.count() == 1 ? " creature\n" : " creatures\n");
    return kExitUsage;
  }
  CreatureTemplate tmpl;
  loadCreatureTemplate(list, options.id, tables, tmpl);

  const auto seed = static_cast<std::uint32_t>(options.seed);
  RandomSource random(seed);
  CreatureJsonWriter writer(
      tmpl, tables,
      RollSubject{seed, options.category, options.id, list.creatureName[options.id - 1]});
  ChaosState chaos;
  GeneratedCreature creature;
  std::string buffer;
  buffer.reserve(kFlushBytes * 2);
  Screen screen;  // the text sheets' drawing surface, one for them all
  for (std::int64_t index = 1; index <= options.count; ++index) {
    generateCreature(tmpl, tables, random, chaos, creature);
    if (options.format == "json") {
      writer.appendLine(buffer, static_cast<int>(index), creature, chaos);
    } else {
      if (index > 1) buffer += kSheetSeparator;
      buffer += sheetText(
          SheetData{list.creatureName[options.id - 1], tmpl, tables, creature, chaos}, screen);
    }
    if (buffer.size() >= kFlushBytes) {
      out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      buffer.clear();
      if (!out) break;
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.flush();
  if (!out) {
    err << "roll: could not write the output\n";
    return kExitBadFile;
  }
  return kExitOk;
}

}  // namespace

void addRollCommand(CLI::App& app, CommandContext& ctx) {
  auto options = std::make_shared<RollOptions>();
  CLI::App* cmd = app.add_subcommand(
      "roll",
      "Roll individuals of one creature and print their creature sheets (or JSON, one per line)");
  cmd->add_option("CATEGORY", options->category, "Creature category, 1 to 3")
      ->required()
      ->check(CLI::Range(1, 3));
  cmd->add_option("ID", options->id, "Number of the creature in its category's file, from 1")
      ->required()
      ->check(CLI::Range(1, kMaxCreatures));
  addDataDirOption(*cmd, options->dataDir);
  CLI::Option* seed =
      cmd->add_option("--seed", options->seed,
                      "Seed of the random sequence, 0 to 4294967295 (default: the time of day)")
          ->check(
              CLI::Range(std::int64_t{0}, std::int64_t{std::numeric_limits<std::uint32_t>::max()}));
  cmd->add_option("--count", options->count, "How many individuals to roll (default 1)")
      ->check(CLI::Range(std::int64_t{1}, std::int64_t{std::numeric_limits<int>::max()}));
  cmd->add_option("--format", options->format,
                  "sheet (default): the creature sheet as the screen shows it, then the whole "
                  "description; json: one JSON object per line")
      ->check(CLI::IsMember({"sheet", "json"}));
  cmd->footer(
      "Output is UTF-8; all K individuals come from one random sequence. Sheets are separated by\n"
      "a line holding only a form feed; in JSON each line is one object.\n"
      "Exit status: 0 success, 1 the creature file is missing, unreadable or damaged, 2 a usage "
      "error.");
  cmd->callback([options, seed, &ctx] {
    options->seedGiven = seed->count() > 0;
    if (!options->seedGiven) options->seed = timeOfDaySeed();
    ctx.status = runRoll(*options, std::cout, std::cerr);
  });
}

}  // namespace bestiaron
