// The `roll` command: K individuals of one creature from one continuing
// random sequence, rendered on standard output as creature sheets (the
// screen's sheet as text, one page each) or as one JSON object per line; for
// one individual, also the picture of its screen as a PNG file.
#include <cstdint>
#include <iostream>
#include <limits>
#include <memory>
#include <string>

#include "flow/command_output.h"
#include "flow/commands.h"
#include "flow/save_file.h"
#include "flow/saved_sheet.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_index.h"
#include "report/encounter.h"
#include "report/json_renderer.h"
#include "text/codec.h"
#include "ui/machine_banner.h"
#include "ui/screen_png.h"
#include "ui/sheet_text.h"
#include "ui/unifont.h"

namespace bestiaron {

namespace {

// Hands each individual to the renderer of the output and keeps the
// picture of its screen, for --png (with --count 1: the one individual).
class PictureKeeper final : public RollRenderer {
 public:
  PictureKeeper(RollRenderer& output, const BuiltInTables& tables)
      : output_(output), tables_(tables) {}
  void beginRoll(const RollInfo& roll, std::string& out) override { output_.beginRoll(roll, out); }
  void beginKind(const KindReport& kind, std::string& out) override {
    output_.beginKind(kind, out);
  }
  void individual(const KindReport& kind, const IndividualReport& individual,
                  std::string& out) override {
    output_.individual(kind, individual, out);
    screen_ = sheetScreen(SheetData{kind, individual, tables_}, readMachineRomBytes());
  }
  void endRoll(std::string& out) override { output_.endRoll(out); }
  const Screen& screen() const { return screen_; }

 private:
  RollRenderer& output_;
  const BuiltInTables& tables_;
  Screen screen_;
};

// The picture of the individual's screen into `file`, which must not exist
// yet. Returns the exit status.
int writeRollPicture(const std::filesystem::path& file, const Screen& screen, std::ostream& err) {
  try {
    saveFileAs(file, screenPng(screen, kUnifontJpPath));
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

  Encounter encounter{seed, static_cast<std::uint64_t>(options.skip), {}};
  encounter.groups.push_back(
      {options.category, options.id, list.creatureName(options.id), &tmpl, options.count});
  encounter.explain = options.explain;
  JsonLinesRenderer json;
  SheetTextRenderer sheets(tables);
  RollRenderer& output = options.format == "json" ? static_cast<RollRenderer&>(json)
                                                  : static_cast<RollRenderer&>(sheets);
  PictureKeeper picture(output, tables);
  const bool written =
      rollEncounter(encounter, tables, options.png ? static_cast<RollRenderer&>(picture) : output,
                    [&out](std::string_view block) {
                      out.write(block.data(), static_cast<std::streamsize>(block.size()));
                      return static_cast<bool>(out);
                    });
  if (!finishOutput(out, err, "roll") || !written) return kExitBadFile;
  if (options.png) return writeRollPicture(*options.png, picture.screen(), err);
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
