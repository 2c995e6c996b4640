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

#include "files/save_file.h"
#include "flow/commands/command_output.h"
#include "flow/commands/commands.h"
#include "flow/commands/creature_reference.h"
#include "flow/commands/roll_capture.h"
#include "flow/commands/roll_page_file.h"
#include "flow/session/html_page.h"
#include "flow/session/saved_sheet.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_index.h"
#include "report/model/encounter.h"
#include "report/render/json_renderer.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "report/render/tee_renderer.h"
#include "text/codec.h"
#include "ui/picture/screen_png.h"
#include "ui/picture/unifont.h"
#include "ui/screens/machine_banner.h"
#include "ui/screens/sheet_text.h"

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

// The renderer of a --format value other than the page's, the only one made:
// each makes what it needs when it is made.
std::unique_ptr<RollRenderer> rendererOf(RollFormat format, const BuiltInTables& tables) {
  switch (format) {
    case RollFormat::Json:
      return std::make_unique<JsonLinesRenderer>();
    case RollFormat::Table:
      return std::make_unique<RosterTableRenderer>();
    case RollFormat::Markdown:
      return std::make_unique<RosterMarkdownRenderer>();
    case RollFormat::Csv:
      return std::make_unique<RosterCsvRenderer>();
    case RollFormat::Sheet:
    case RollFormat::Html:
      break;
  }
  return std::make_unique<SheetTextRenderer>(tables);
}

// The creatures of the encounter, each with the count its reference gave.
CommandResult<std::vector<ResolvedCreature>> encounterCreatures(const RollOptions& options,
                                                                CreatureCatalogue& catalogue) {
  CommandResult<std::vector<ResolvedCreature>> creatures =
      resolveCreatureReferences(catalogue, options.creatures);
  if (!creatures) return creatures;
  const auto counted = std::find_if(creatures->begin(), creatures->end(),
                                    [](const ResolvedCreature& c) { return c.count > 0; });
  if (options.countGiven && counted != creatures->end()) {
    return CommandError::usage(
        "--count gives every creature the same count and cannot be used with a count "
        "in a reference; give each count as xCOUNT (1:3x4 3:5x2)");
  }
  return creatures;
}

// The groups of the encounter, each creature with its count, and their
// templates, one for each creature however often it is named, which the
// groups point at: kept for the roll. Moved, never copied: a move keeps the
// templates where the groups point.
struct EncounterGroups {
  EncounterGroups() = default;
  EncounterGroups(EncounterGroups&&) = default;
  EncounterGroups& operator=(EncounterGroups&&) = default;
  EncounterGroups(const EncounterGroups&) = delete;
  EncounterGroups& operator=(const EncounterGroups&) = delete;

  std::deque<CreatureTemplate> templates;
  std::vector<EncounterGroup> groups;
};

// `capture`, for `keep`: each kind's creature record as the file holds it.
CommandResult<EncounterGroups> encounterGroups(const RollOptions& options,
                                               CreatureCatalogue& catalogue,
                                               const BuiltInTables& tables,
                                               const std::vector<ResolvedCreature>& creatures,
                                               RollCapture* capture) {
  EncounterGroups out;
  out.groups.reserve(creatures.size());
  // Each creature loaded once however often it is named, and for `keep`
  // its record read once: the place of its kept kind in capture->kinds.
  struct Loaded {
    const CreatureTemplate* tmpl = nullptr;
    std::size_t kept = 0;
  };
  std::map<std::pair<int, int>, Loaded> loaded;
  for (const ResolvedCreature& creature : creatures) {
    const CreatureMatch& c = creature.creature;
    Loaded& once = loaded[{c.category, c.id}];
    const bool first = once.tmpl == nullptr;
    const ByteSource* file = nullptr;
    if (first) {
      try {
        // The file the names were scanned in, open still.
        const CreatureIndex& index = catalogue.index(c.category);
        file = &catalogue.file(c.category);
        loadCreatureTemplate(*file, index, c.id, tables, out.templates.emplace_back());
      } catch (const CreatureFileError& e) {
        return CommandError::badFile(e);
      }
      once.tmpl = &out.templates.back();
    }
    const std::int64_t count = creature.count > 0 ? creature.count : options.count;
    out.groups.push_back({c.category, c.id, c.name, once.tmpl, count,
                          creature.chaos.value_or(options.chaos == ChaosRoll::On)});
    if (capture != nullptr) {
      if (first) {
        once.kept = capture->kinds.size();
        captureKind(catalogue, tables, out.groups.back(), *file, *capture);
      } else {
        captureKindAgain(once.kept, out.groups.back(), *capture);
      }
    }
  }
  return out;
}

int rollIndividuals(const RollOptions& options, std::uint32_t seed,
                    std::optional<RollPageFile>& pageFile, std::ostream& out, std::ostream& err,
                    RollCapture* capture = nullptr) {
  const BuiltInTables& tables = sharedBuiltInTables();
  CreatureCatalogue catalogue(options.dataDir);
  std::optional<CommandResult<EncounterGroups>> made;
  {
    // The references resolved are let go once their groups are made.
    const CommandResult<std::vector<ResolvedCreature>> creatures =
        encounterCreatures(options, catalogue);
    if (!creatures) return reportCommandError(catalogue, creatures.error(), "roll", err);
    reportUnsearchedFiles(catalogue, "roll", err);
    made.emplace(encounterGroups(options, catalogue, tables, *creatures, capture));
  }
  CommandResult<EncounterGroups>& groups = *made;
  if (!groups) return reportCommandError(catalogue, groups.error(), "roll", err);
  // The groups move into the encounter; the templates they point at stay.
  Encounter encounter{seed, static_cast<std::uint64_t>(options.skip), std::move(groups->groups)};
  if (capture != nullptr) encounter.firstNumber = capture->firstNumber;
  std::int64_t individuals = 0;
  for (const EncounterGroup& g : encounter.groups) individuals += g.count;
  if (options.png && individuals != 1) {
    err << "roll: --png pictures one individual; "
        << (options.countGiven ? "it cannot be used with --count " + std::to_string(options.count)
                               : "this roll has " + std::to_string(individuals))
        << '\n';
    return kExitUsage;
  }
  // A seed of the random source is told once the roll goes ahead, on
  // standard error so that standard output stays what it is.
  if (!options.seed)
    err << "roll: seed " << seed << " (--seed " << seed << " rolls the same again)\n";

  // Only the sheets and the JSON lines have a place for an explanation; for
  // the rosters and the printable page it is not worked out.
  encounter.explain = options.explain &&
                      (options.format == RollFormat::Sheet || options.format == RollFormat::Json);
  std::optional<HtmlPageRenderer> page;
  std::unique_ptr<RollRenderer> renderer;
  if (options.format == RollFormat::Html)
    page.emplace(tables, pageContext(encounter, options));
  else
    renderer = rendererOf(options.format, tables);
  RollRenderer& output = page ? *page : *renderer;
  PictureKeeper picture(output, tables);
  RollRenderer& shown = options.png ? static_cast<RollRenderer&>(picture) : output;
  // `keep`: the JSON lines of the same roll, for the snapshot.
  JsonLinesRenderer snapshot;
  std::optional<TeeRenderer> captured;
  if (capture != nullptr)
    captured.emplace(shown, snapshot, [capture](std::string_view block) {
      capture->jsonLines.append(block);
      return true;
    });
  RollRenderer& kept = captured ? static_cast<RollRenderer&>(*captured) : shown;
  try {
    const bool written = rollEncounter(
        encounter, tables,
        pageFile ? pageFile->around(kept, tables, pageContext(encounter, options)) : kept,
        [&out](std::string_view block) {
          out.write(block.data(), static_cast<std::streamsize>(block.size()));
          return static_cast<bool>(out);
        });
    if (outputLost(out) || !written) return kExitBadFile;
    if (pageFile) pageFile->finish();
  } catch (const SaveError& e) {
    // A signal that waits acts once the temporary is gone, on the way out.
    if (e.code() == std::errc::interrupted) throw;
    reportRollSaveError(*options.html, e, "page", err);
    return kExitBadFile;
  }
  if (options.png) return writeRollPicture(*options.png, picture.screen(), err);
  return kExitOk;
}

}  // namespace

int runRollCapturing(const RollOptions& options, std::ostream& out, std::ostream& err,
                     RollCapture& capture) {
  capture.seed = options.seed ? static_cast<std::uint32_t>(*options.seed) : freshSeed();
  std::optional<RollPageFile> noPage;
  return rollIndividuals(options, capture.seed, noPage, out, err, &capture);
}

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
  const std::uint32_t seed = options.seed ? static_cast<std::uint32_t>(*options.seed) : freshSeed();
  return rollIndividuals(options, seed, pageFile, out, err);
}

}  // namespace bestiaron
