// The `roll` command: K individuals of one creature from one continuing
// random sequence, on standard output as creature sheets (the screen's sheet
// as text, one page each) or as one JSON object per line; for one
// individual, also the picture of its screen as a PNG file.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "chaos/chaos_state.h"
#include "flow/commands.h"
#include "flow/creature_json.h"
#include "flow/save_file.h"
#include "flow/sheet_save.h"
#include "flow/sheet_text.h"
#include "generation/generate.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_list.h"
#include "library/sjis.h"
#include "ui/machine_banner.h"
#include "ui/screen_picture.h"
#include "ui/unifont.h"

namespace bestiaron {

namespace {

struct RollOptions {
  int category = 0;
  int id = 0;
  std::filesystem::path dataDir;
  std::int64_t seed = 0;
  bool seedGiven = false;
  std::int64_t count = 1;
  std::int64_t skip = 0;
  std::string format = "sheet";
  std::filesystem::path png;  // empty: no picture
};

// Far beyond what any session draws (a few hundred values a creature), and
// still only seconds of discarding: a mistyped huge number must not keep
// the command busy for hours.
constexpr std::int64_t kMaxSkip = 10'000'000'000;

// The picture of the individual's screen into `file`, which must not exist
// yet. Returns the exit status.
int writeRollPicture(const std::filesystem::path& file, const SheetData& sheet, std::ostream& err) {
  try {
    saveFileAs(file, screenPng(sheetScreen(sheet, readMachineRomBytes()), kUnifontJpPath));
    return kExitOk;
  } catch (const SaveError& e) {
    if (e.step() == SaveError::Step::Link && e.code() == std::errc::file_exists)
      err << "roll: " << file.string() << " already exists; it was left as it is\n";
    else
      err << "roll: cannot write the picture: " << e.what() << '\n';
  } catch (const FontError& e) {
    err << "roll: cannot draw the picture: " << e.what() << '\n';
  } catch (const PngError& e) {
    err << "roll: " << e.what() << '\n';
  }
  return kExitBadFile;
}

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
  random.skip(static_cast<std::uint64_t>(options.skip));
  const GenerationPlan plan = planGeneration(tmpl, tables);
  CreatureJsonWriter writer(
      tmpl, tables,
      RollSubject{seed, options.category, options.id, list.creatureName[options.id - 1]});
  ChaosState chaos;
  GeneratedCreature creature;
  std::string buffer;
  buffer.reserve(kFlushBytes * 2);
  Screen screen;  // the text sheets' drawing surface, one for them all
  for (std::int64_t index = 1; index <= options.count; ++index) {
    generateCreature(plan, random, chaos, creature);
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
  // --count is 1 here: the picture is of the one individual just rolled.
  if (!options.png.empty())
    return writeRollPicture(
        options.png, SheetData{list.creatureName[options.id - 1], tmpl, tables, creature, chaos},
        err);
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
  cmd->add_option("--skip", options->skip,
                  "Throw away N random values before the first individual (default 0), as a "
                  "saved sheet's header says, to roll an individual of a session again")
      ->check(CLI::Range(std::int64_t{0}, kMaxSkip));
  CLI::Option* png =
      cmd->add_option("--png", options->png,
                      "Also save the picture of the screen with the sheet as a PNG file; only with "
                      "--count 1, and never over an existing file");
  cmd->add_option("--format", options->format,
                  "sheet (default): the creature sheet as the screen shows it, then the whole "
                  "description; json: one JSON object per line")
      ->check(CLI::IsMember({"sheet", "json"}));
  cmd->footer(
      "Output is UTF-8; all K individuals come from one random sequence. Sheets are separated by\n"
      "a line holding only a form feed; in JSON each line is one object.\n"
      "Exit status: 0 success, 1 the creature file is missing, unreadable or damaged, 2 a usage "
      "error.");
  cmd->callback([options, seed, png, &ctx] {
    const auto pngName = options->png.filename();
    if (png->count() > 0 && (pngName.empty() || pngName == "." || pngName == "..")) {
      std::cerr << "roll: --png needs a file name\n";
      ctx.status = kExitUsage;
      return;
    }
    if (!options->png.empty() && options->count != 1) {
      std::cerr << "roll: --png pictures one individual; it cannot be used with --count "
                << options->count << '\n';
      ctx.status = kExitUsage;
      return;
    }
    options->seedGiven = seed->count() > 0;
    if (!options->seedGiven) options->seed = timeOfDaySeed();
    ctx.status = runRoll(*options, std::cout, std::cerr);
  });
}

}  // namespace bestiaron
