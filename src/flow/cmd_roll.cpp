// The `roll` command: K individuals of one creature from one continuing
// random sequence, on standard output as creature sheets (the screen's sheet
// as text, one page each) or as one JSON object per line; for one
// individual, also the picture of its screen as a PNG file.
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
#include "library/creature_file_bytes.h"
#include "library/creature_index.h"
#include "text/codec.h"
#include "ui/machine_banner.h"
#include "ui/screen_picture.h"
#include "ui/unifont.h"

namespace bestiaron {

namespace {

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

int rollIndividuals(const RollOptions& options, std::uint32_t seed, std::ostream& out,
                    std::ostream& err) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes file(creatureFilePath(options.dataDir, options.category));
  const CreatureIndex list = scanCreatureHeaders(file);
  if (options.id > list.count()) {
    err << "roll: no creature " << options.id << " in "
        << creatureFilePath(options.dataDir, options.category).string() << ", which holds "
        << list.count() << (list.count() == 1 ? " creature\n" : " creatures\n");
    return kExitUsage;
  }
  CreatureTemplate tmpl;
  loadCreatureTemplate(file, list, options.id, tables, tmpl);

  RandomSource random(seed);
  random.skip(static_cast<std::uint64_t>(options.skip));
  const GenerationPlan plan = planGeneration(tmpl, tables);
  CreatureJsonWriter writer(
      tmpl, tables, RollSubject{seed, options.category, options.id, list.creatureName(options.id)});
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
      buffer += sheetText(SheetData{list.creatureName(options.id), tmpl, tables, creature, chaos},
                          screen);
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
  if (options.png)
    return writeRollPicture(
        *options.png, SheetData{list.creatureName(options.id), tmpl, tables, creature, chaos}, err);
  return kExitOk;
}

}  // namespace

int runRoll(const RollOptions& options, std::ostream& out, std::ostream& err) {
  if (options.png) {
    const auto name = options.png->filename();
    if (name.empty() || name == "." || name == "..") {
      err << "roll: --png needs a file name\n";
      return kExitUsage;
    }
    if (options.count != 1) {
      err << "roll: --png pictures one individual; it cannot be used with --count " << options.count
          << '\n';
      return kExitUsage;
    }
  }
  const std::uint32_t seed =
      options.seed ? static_cast<std::uint32_t>(*options.seed) : timeOfDaySeed();
  return rollIndividuals(options, seed, out, err);
}

}  // namespace bestiaron
