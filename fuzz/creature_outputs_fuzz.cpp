// libFuzzer target, wide: arbitrary bytes as a creature file, read from
// memory by `check`, which scans them, looks at their bytes and loads every
// record it found; for each record that loads, its kind report and one
// individual rolled, with its JSON line; for the first, rolled with its
// explanation, every other output of a roll (the table and Markdown
// rosters, CSV, the printable page, the explanation as text and in JSON),
// and in one input of four its text sheet and the saved sheet's header;
// the statistics of the first template whose dice are few enough to be
// quick, as text and JSON; then the findings written as the command writes
// them; and the input decoded to a source and encoded again, which must
// give back every byte. A creature-file error is an answer; anything else
// (a crash, a sanitizer report, another exception, a hang) is a fault, and
// so is a text output that is not UTF-8 or holds a control character but
// line feed and form feed: the file's bytes must never reach a terminal as
// an escape sequence. creature_bytes_fuzz.cpp is the narrow and fast one
// (check and the JSON line), creature_file_fuzz.cpp drives whole sessions.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "flow/commands/file_problems.h"
#include "flow/session/saved_sheet.h"
#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "library/creature_check.h"
#include "library/creature_source.h"
#include "report/model/encounter.h"
#include "report/render/explanation_json.h"
#include "report/render/explanation_text.h"
#include "report/render/html_renderer.h"
#include "report/render/json_renderer.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "showable_text.h"
#include "stats/creature_stats.h"
#include "stats/stats_json.h"
#include "stats/stats_text.h"
#include "text/utf8.h"
#include "ui/screens/sheet_text.h"

namespace {

using namespace bestiaron;
using fuzz::requireShowable;

// What every input shares: built once, each input's state reset.
struct Shared {
  BuiltInTables tables = loadBuiltInTables();
  JsonLinesRenderer json;
  SheetTextRenderer sheets{tables};
  std::string out;
  std::ostringstream findings;
  IndividualRoll roll;
  Explanation explanation;
  ExplanationTextWriter explanationText{tables};
  RosterTableRenderer table;
  RosterMarkdownRenderer markdown;
  RosterCsvRenderer csv;
  HtmlPageRenderer page{tables, HtmlPageContext{}};
  // Seeded once and its first block of values made: every input draws from
  // a copy of it, which costs less than seeding and twisting the state anew.
  const RandomSource seeded = [] {
    RandomSource source{1};
    source.randomUnit();
    return source;
  }();

  Shared() {
    RollInfo info;
    info.seed = 1;
    json.beginRoll(info, out);
  }
};

// A fault when the text holds a control character but those in `allowed`
// (CSV's CR LF), or is not UTF-8.
HARNESS_ONLY void requireShowable(std::string_view text, const char* what,
                                  std::string_view allowed) {
  std::size_t from = 0;
  for (std::size_t at; (at = text.find_first_of(allowed, from)) != std::string_view::npos;
       from = at + 1)
    requireShowable(text.substr(from, at - from), what);
  requireShowable(text.substr(from), what);
}

// Statistics cost little for a few dice of few sides and much for
// thousands: only such templates get them, so that an input takes
// milliseconds at most.
bool quickForStats(const CreatureTemplate& tmpl) {
  for (const auto& dice : tmpl.abilityDice)
    if (!(dice[0] >= -8 && dice[0] <= 8 && dice[1] >= -20 && dice[1] <= 20)) return false;
  return true;
}

// Every output of a roll of one individual of `kind` but the JSON line and
// the text sheet: the rosters, CSV, the page, the explanation.
void renderEveryOutput(Shared& shared, const KindReport& kind, const IndividualReport& report) {
  RollInfo info;
  info.seed = 1;
  info.firstKinds = {kind};
  info.kindCount = 1;
  info.individuals = 1;
  info.maxLocations = static_cast<int>(kind.locations.size());
  info.maxSkills = static_cast<int>(kind.skills.size());
  info.maxWeapons = static_cast<int>(kind.weapons.size());
  auto render = [&](RollRenderer& renderer, const char* what, std::string_view allowed) {
    shared.out.clear();
    renderer.beginRoll(info, shared.out);
    renderer.beginKind(kind, shared.out);
    renderer.individual(kind, report, shared.out);
    renderer.endRoll(shared.out);
    requireShowable(shared.out, what, allowed);
  };
  render(shared.table, "table", "\n");
  render(shared.markdown, "Markdown", "\n");
  render(shared.csv, "CSV", "\r\n");  // rows end with CR LF: a CR alone is a fault
  for (std::size_t at = 0; (at = shared.out.find('\r', at)) != std::string::npos; ++at)
    if (at + 1 >= shared.out.size() || shared.out[at + 1] != '\n') {
      std::fprintf(stderr, "CSV: a CR alone at byte %zu\n", at);
      std::abort();
    }
  render(shared.page, "page", "\n");
  shared.out.clear();
  shared.explanationText.append(shared.out, kind, report, *report.explanation);
  requireShowable(shared.out, "explanation", "\n");
  shared.out.clear();
  appendExplanationJson(shared.out, kind, report, *report.explanation);
  requireShowable(shared.out, "explanation's JSON");
}

void renderStats(const CreatureTemplate& tmpl, const BuiltInTables& tables, int n,
                 const std::string& name, bool chaos) {
  const stats::CreatureStats s = stats::creatureStats(tmpl, tables, chaos);
  const stats::StatsSubject subject{1, n, name};
  requireShowable(stats::statsText(s, tmpl, tables, subject), "stats", "\n");
  requireShowable(stats::statsJson(s, tmpl, tables, subject), "stats' JSON");
}

// Decoding any bytes and encoding the source gives back every byte.
HARNESS_ONLY void requireSameBytes(std::string_view got, std::string_view want) {
  if (got == want) return;
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  std::fprintf(stderr, "decode then encode: %zu bytes instead of %zu, first change at %zu\n",
               got.size(), want.size(), at);
  std::abort();
}

void roundTrip(std::string_view bytes) {
  const DecodedSource source = decodeCreatureFile(bytes);
  requireShowable(source.text, "decoded source", "\t");
  requireSameBytes(encodeCreatureSource(source.text), bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Shared shared;
  const MemoryBytes bytes("input", std::string_view(reinterpret_cast<const char*>(data), size));
  // One random sequence for the input's records, as for the kinds of a roll.
  RandomSource random = shared.seeded;
  bool firstDone = false;
  bool statsDone = false;
  const FileCheck checked = checkCreatureFile(
      bytes, shared.tables, [&](const CreatureIndex& index, int n, const CreatureTemplate& tmpl) {
        const KindReport kind =
            makeKindReport({1, n, index.creatureName(n), &tmpl, 1}, shared.tables);
        const GenerationPlan plan = planGeneration(tmpl, shared.tables, kind.chaosRoll);
        if (firstDone)
          rollIndividual(kind, plan, random, n, shared.roll);
        else
          rollIndividual(kind, plan, random, n, shared.roll, shared.explanation);
        shared.out.clear();
        shared.json.beginKind(kind, shared.out);
        shared.json.individual(kind, shared.roll.report, shared.out);
        requireShowable(shared.out, "JSON line");
        // The text sheet costs as much as all the rest, and the records of an
        // input, and inputs that differ a little, are alike to it: the first
        // record of one input in four (by its size) gets one, and the time
        // goes to more inputs instead.
        if (!firstDone) renderEveryOutput(shared, kind, shared.roll.report);
        if (!firstDone && size % 4 == 0) {
          shared.out.clear();
          shared.sheets.beginKind(kind, shared.out);
          shared.sheets.individual(kind, shared.roll.report, shared.out);
          requireShowable(shared.out, "text sheet");
          const SheetData sheet{kind, shared.roll.report, shared.tables};
          requireShowable(savedSheetHeader(sheet, SheetOrigin{1, n, 1, 0, "."}),
                          "saved sheet's header");
        }
        firstDone = true;
        // The statistics cost as much as all the rest even for few dice: one
        // input in four (by its size) gets them, half of those with the
        // chaos mixture.
        if (!statsDone && size % 4 == 1 && quickForStats(tmpl)) {
          renderStats(tmpl, shared.tables, n, index.creatureName(n), size % 8 == 1);
          statsDone = true;
        }
      });
  shared.findings.str({});
  for (const CheckFinding& f : checked.findings)
    reportProblem(shared.findings, f.file, f.line, f.message, f.creature, f.detail);
  requireShowable(shared.findings.str(), "findings");
  roundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
