// The `show` command: a kept encounter through the renderers of `roll`.
// JSON prints the kept lines themselves (the snapshot is the truth), with a
// "state" member on the line of each tracked individual; the other formats
// roll the kept records again and add the state after them.
#include <iostream>
#include <optional>

#include "flow/commands/command_output.h"
#include "flow/commands/roll_capture.h"
#include "flow/commands/store_commands.h"
#include "flow/commands/tracked_state_text.h"
#include "flow/session/html_page.h"
#include "flow/session/saved_sheet.h"
#include "library/builtin_tables.h"
#include "report/render/json_renderer.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "store/store.h"
#include "store/tracker_state.h"
#include "text/shown_text.h"
#include "ui/screens/sheet_text.h"

namespace bestiaron {

namespace {

// Builds the JSON output without rolling anything again: each kept line goes out as it was stored,
// one per row. The state decides per individual. A removed one is skipped, a tracked one has its
// state merged into the line, and one the state does not know or does not track keeps its line
// unchanged.
std::string jsonLines(const store::KeptEncounter& encounter, const store::EncounterState& state) {
  std::string out;
  for (const store::KeptIndividual& kept : encounter.individuals) {
    const store::IndividualState* i = state.individual(kept.number);
    if (i != nullptr && i->removed) continue;
    out += i != nullptr && i->tracked ? withStateMember(kept.line, *i) : kept.line;
    out += '\n';
  }
  return out;
}

// The page's command that writes it again: roll's for one roll; with
// reinforcements, rolled from seeds of their own, no roll makes the page,
// and show does.
HtmlPageContext pageContext(const store::KeptEncounter& encounter, const ShowOptions& options,
                            std::vector<EncounterGroup>& groups) {
  // The first roll stands for the page: its kinds, seed, skip and data directory fill the context,
  // so the encounter must hold at least one roll. The groups go into the caller's vector, which
  // outlives this call.
  const store::KeptRoll& first = encounter.rolls.front();
  for (const store::KeptKind& k : first.kinds)
    groups.push_back({k.category, k.id, k.name, nullptr, k.count, k.chaos});
  HtmlPageContext context = htmlPageContext(groups, first.dataDir, first.seed, first.skip);
  // With a single roll the command made by htmlPageContext stays. From the second roll on it is
  // replaced, and the name and the store path pass through shellWord so that blanks or quotes in
  // them survive a paste into a shell.
  if (encounter.rolls.size() > 1) {
    context.rollAgainCommand = "bestiaron show " + shellWord(encounter.name) + " --format html";
    if (!options.store.empty()) context.rollAgainCommand += " --store " + shellWord(options.store);
  }
  return context;
}

// Makes every format but JSON by rolling the kept records again through one renderer and then
// adding the tracker's state. Where the state goes depends on the format: inside the body for
// HTML, as extra columns for CSV, and after the text for the rest.
std::string rendered(const store::KeptEncounter& encounter, const store::EncounterState& state,
                     const ShowOptions& options) {
  const std::string& format = options.format;
  const BuiltInTables tables = loadBuiltInTables();
  // One flag for each individual, in the order of encounter.individuals, and false only for a
  // removed one. The rolls are still replayed whole; the flags tell the replay which individuals
  // to print.
  std::vector<bool> shown;
  for (const store::KeptIndividual& kept : encounter.individuals) {
    const store::IndividualState* i = state.individual(kept.number);
    shown.push_back(i == nullptr || !i->removed);
  }
  std::string out;
  std::vector<EncounterGroup> groups;
  // HTML leaves early because its state section cannot simply follow the text: it has to stand
  // before the closing body tag. The search runs from the end to find the last such tag, and with
  // no section or no tag the page is returned as rendered.
  if (format == "html") {
    HtmlPageRenderer page(tables, pageContext(encounter, options, groups));
    renderKeptRolls(encounter.rolls, tables, page, shown, out);
    const std::string section = stateSection(state, format);
    const auto body = out.rfind("</body>");
    if (!section.empty() && body != std::string::npos) out.insert(body, section);
    return out;
  }
  SheetTextRenderer sheets(tables);
  RosterTableRenderer table;
  RosterMarkdownRenderer markdown;
  RosterCsvRenderer csv;
  // The casts give the branches one common type, a reference to the base, which the conditional
  // needs. A format not named here falls through to the sheets.
  RollRenderer& renderer = format == "table"      ? static_cast<RollRenderer&>(table)
                           : format == "markdown" ? static_cast<RollRenderer&>(markdown)
                           : format == "csv"      ? static_cast<RollRenderer&>(csv)
                                                  : static_cast<RollRenderer&>(sheets);
  renderKeptRolls(encounter.rolls, tables, renderer, shown, out);
  // Appended text would break the CSV's rows, so the state is worked into the rows as columns.
  if (format == "csv") return withStateColumns(out, state);
  return out + stateSection(state, format);
}

}  // namespace

int runShow(const ShowOptions& options, std::ostream& out, std::ostream& err) {
  try {
    auto kept = store::Store::open(storeFile(options.store), store::Store::Access::Read);
    std::optional<store::KeptEncounter> encounter;
    if (kept) encounter = kept->find(options.name);
    // A store that does not open to a value and a name that is not in it end in the same message
    // and the usage exit code.
    if (!encounter) {
      err << "show: no encounter named \"" << shownText(options.name)
          << "\" is kept; `bestiaron encounters` lists them\n";
      return kExitUsage;
    }
    const store::EncounterState state = store::computeState(encounter->individuals, encounter->log);
    const std::string text = options.format == "json" ? jsonLines(*encounter, state)
                                                      : rendered(*encounter, state, options);
    return writeReport(out, text) ? kExitOk : kExitBadFile;
  } catch (const store::StoreError& e) {
    return reportStoreError(e, "show", err);
  }
}

}  // namespace bestiaron
