// The `roll` command: an encounter of one or more creatures, each a number
// of times, from one continuing random sequence, rendered on standard output
// as creature sheets (the screen's sheet as text, one page each), one JSON
// object per line, a roster (a table, Markdown, CSV) or a printable HTML
// page; also that page as a file, and for one individual the picture of its
// screen as a PNG file.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/command_output.h"
#include "flow/commands.h"
#include "flow/creature_reference.h"
#include "flow/html_page.h"
#include "flow/roll_page_file.h"
#include "flow/save_file.h"
#include "flow/saved_sheet.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_index.h"
#include "report/encounter.h"
#include "report/json_renderer.h"
#include "report/roster_csv_renderer.h"
#include "report/roster_markdown_renderer.h"
#include "report/roster_table_renderer.h"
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
    reportRollSaveError(file, e, "picture", err);
  } catch (const FontError& e) {
    err << "roll: cannot draw the picture: " << e.what() << '\n';
  } catch (const PngError& e) {
    err << "roll: " << e.what() << '\n';
  }
  return kExitBadFile;
}

HtmlPageContext pageContext(const Encounter& encounter, const RollOptions& options) {
  return htmlPageContext(encounter.groups, options.dataDir, encounter.seed, encounter.skip);
}

// A file name for --png or --html: the last part of the path must be one.
bool namesAFile(const std::filesystem::path& file) {
  const auto name = file.filename();
  return !(name.empty() || name == "." || name == "..");
}

// The renderer of a --format value.
struct Renderers {
  explicit Renderers(const BuiltInTables& tables) : sheets(tables) {}
  RollRenderer& of(const std::string& format) {
    if (format == "json") return json;
    if (format == "table") return table;
    if (format == "markdown") return markdown;
    if (format == "csv") return csv;
    return sheets;
  }
  JsonLinesRenderer json;
  SheetTextRenderer sheets;
  RosterTableRenderer table;
  RosterMarkdownRenderer markdown;
  RosterCsvRenderer csv;
};

// The groups of the encounter: each creature with its count, its template
// loaded into `templates` (once for each creature however often it is
// named, kept for the roll). Returns the exit status of a usage error, or
// nothing.
std::optional<int> encounterGroups(const RollOptions& options, CreatureCatalogue& catalogue,
                                   const BuiltInTables& tables,
                                   std::deque<CreatureTemplate>& templates,
                                   std::vector<EncounterGroup>& groups, std::ostream& err) {
  std::vector<ResolvedCreature> creatures;
  try {
    creatures = resolveCreatureReferences(catalogue, options.creatures);
  } catch (const ReferenceError& e) {
    reportUnsearchedFiles(catalogue, "roll", err);
    err << "roll: " << e.what() << '\n';
    return kExitUsage;
  }
  reportUnsearchedFiles(catalogue, "roll", err);
  const auto counted = std::find_if(creatures.begin(), creatures.end(),
                                    [](const ResolvedCreature& c) { return c.count > 0; });
  if (options.countGiven && counted != creatures.end()) {
    err << "roll: --count gives every creature the same count and cannot be used with a count "
           "in a reference; give each count as xCOUNT (1:3x4 3:5x2)\n";
    return kExitUsage;
  }
  std::map<std::pair<int, int>, const CreatureTemplate*> loaded;
  std::map<int, CreatureFileBytes> files;
  for (const ResolvedCreature& creature : creatures) {
    const CreatureMatch& c = creature.creature;
    const CreatureTemplate*& tmpl = loaded[{c.category, c.id}];
    if (tmpl == nullptr) {
      auto file = files.find(c.category);
      if (file == files.end())
        file = files
                   .try_emplace(c.category, creatureFilePath(options.dataDir, c.category), nullptr,
                                kMaxCreatureFileBytes, Opening::Once)
                   .first;
      loadCreatureTemplate(file->second, catalogue.index(c.category), c.id, tables,
                           templates.emplace_back());
      tmpl = &templates.back();
    }
    const std::int64_t count = creature.count > 0 ? creature.count : options.count;
    groups.push_back({c.category, c.id, c.name, tmpl, count, options.chaos});
  }
  return std::nullopt;
}

int rollIndividuals(const RollOptions& options, std::uint32_t seed,
                    std::optional<RollPageFile>& pageFile, std::ostream& out, std::ostream& err) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureCatalogue catalogue(options.dataDir);
  std::deque<CreatureTemplate> templates;
  Encounter encounter{seed, static_cast<std::uint64_t>(options.skip), {}};
  if (const auto status =
          encounterGroups(options, catalogue, tables, templates, encounter.groups, err))
    return *status;
  std::int64_t individuals = 0;
  for (const EncounterGroup& g : encounter.groups) individuals += g.count;
  if (options.png && individuals != 1) {
    err << "roll: --png pictures one individual; "
        << (options.countGiven ? "it cannot be used with --count " + std::to_string(options.count)
                               : "this roll has " + std::to_string(individuals))
        << '\n';
    return kExitUsage;
  }

  // Only the sheets and the JSON lines have a place for an explanation; for
  // the rosters and the printable page it is not worked out.
  encounter.explain = options.explain && (options.format == "sheet" || options.format == "json");
  Renderers renderers(tables);
  std::optional<HtmlPageRenderer> page;
  if (options.format == "html") page.emplace(tables, pageContext(encounter, options));
  RollRenderer& output = page ? *page : renderers.of(options.format);
  PictureKeeper picture(output, tables);
  RollRenderer& shown = options.png ? static_cast<RollRenderer&>(picture) : output;
  try {
    const bool written = rollEncounter(
        encounter, tables,
        pageFile ? pageFile->around(shown, tables, pageContext(encounter, options)) : shown,
        [&out](std::string_view block) {
          out.write(block.data(), static_cast<std::streamsize>(block.size()));
          return static_cast<bool>(out);
        });
    if (!finishOutput(out, err, "roll") || !written) return kExitBadFile;
    if (pageFile) pageFile->finish();
  } catch (const SaveError& e) {
    // A signal that waits acts once the temporary is gone, on the way out.
    if (e.code() == std::errc::interrupted) throw;
    finishOutput(out, err, "roll");
    reportRollSaveError(*options.html, e, "page", err);
    return kExitBadFile;
  }
  if (options.png) return writeRollPicture(*options.png, picture.screen(), err);
  return kExitOk;
}

}  // namespace

int runRoll(const RollOptions& options, std::ostream& out, std::ostream& err) {
  if (options.html && !namesAFile(*options.html)) {
    err << "roll: --html needs a file name\n";
    return kExitUsage;
  }
  if (options.png) {
    if (!namesAFile(*options.png)) {
      err << "roll: --png needs a file name\n";
      return kExitUsage;
    }
  }
  // The page's file first: a name taken or a folder that takes no file ends
  // the command before anything is rolled or printed.
  std::optional<RollPageFile> pageFile;
  if (options.html) {
    try {
      pageFile.emplace(*options.html, options.force ? Existing::Replace : Existing::Keep);
    } catch (const SaveError& e) {
      reportRollSaveError(*options.html, e, "page", err);
      return kExitBadFile;
    }
  }
  const std::uint32_t seed =
      options.seed ? static_cast<std::uint32_t>(*options.seed) : timeOfDaySeed();
  return rollIndividuals(options, seed, pageFile, out, err);
}

}  // namespace bestiaron
