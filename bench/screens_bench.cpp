// The cost of the program's own screens: drawing a whole creature sheet on
// the screen model, sending it to the terminal as a full frame, and the frame
// after one move of the creature list's bar. The screens come from a real
// session of the program (category menu, list, sheet) on a file of 99 heavy
// records, recorded at every wait for a key.
#include <benchmark/benchmark.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "flow/session/main_loop.h"
#include "flow/session/session.h"
#include "generation/generate.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "support/scripted_keys.h"
#include "text/codec.h"
#include "ui/screen/keys.h"
#include "ui/screens/creature_sheet.h"
#include "ui/screens/sheet_text.h"
#include "ui/terminal/renderer.h"

namespace bestiaron {
namespace {

bool rowsHold(const Screen& s, const std::string& sjisText) {
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string row;
    for (int c = 1; c <= kScreenColumns; ++c) row += static_cast<char>(s.cell(r, c).byte);
    if (row.find(sjisText) != std::string::npos) return true;
  }
  return false;
}

// The screens of one session: category 1, the bar moved down once, the
// second creature picked, its description paged, the result menu reached.
struct RecordedSession {
  Screen listBarOnFirst, listBarOnSecond, resultMenu;

  RecordedSession() {
    const bench::BenchDataDir dir;
    std::vector<std::string> keys = {keys::kReturn, keys::kDown, keys::kReturn};
    for (int i = 0; i < 4; ++i) keys.push_back(keys::kReturn);  // description pages
    ScriptedKeys recording(keys);
    SessionOptions options;
    options.dataDir = dir.path();
    options.seed = 1;
    Session program(recording, options);
    try {
      runSession(program);
    } catch (const TerminalClosed&) {
      // The keys ran out, as planned.
    }
    const std::vector<Screen>& shown = recording.seen();
    if (shown.size() < 4) throw std::runtime_error("the session ended early");
    listBarOnFirst = shown[1];
    listBarOnSecond = shown[2];
    const std::string menuEntry = sjis::lit("ダイス振り直し");
    for (const Screen& s : shown)
      if (rowsHold(s, menuEntry)) resultMenu = s;
    if (!rowsHold(resultMenu, menuEntry)) throw std::runtime_error("no result menu was shown");
  }
};

const RecordedSession& session() {
  static const RecordedSession s;
  return s;
}

// One individual of the first (heaviest) record of the bench file, with
// everything its sheet reads.
struct RolledSheet {
  BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate tmpl;
  KindReport kind;
  IndividualRoll roll;
  SheetData sheet{kind, roll.report, tables};

  RolledSheet() {
    const bench::BenchDataDir dir;
    const CreatureFileBytes file(creatureFilePath(dir.path(), 1));
    const CreatureIndex list = scanCreatureHeaders(file);
    loadCreatureTemplate(file, list, 1, tables, tmpl);
    kind = makeKindReport({1, 1, list.creatureName(1), &tmpl, 1}, tables);
    RandomSource random(1);
    rollIndividual(kind, tables, random, 1, roll);
  }
  RolledSheet(const RolledSheet&) = delete;
  RolledSheet& operator=(const RolledSheet&) = delete;
};

// One individual of the heaviest record written into the frame, with its
// summary: everything the sheet draws but the paging of the description.
void BM_DrawCreatureSheet(benchmark::State& state) {
  const RolledSheet rolled;
  const SheetData& sheet = rolled.sheet;
  Screen screen;
  for (auto _ : state) {
    drawSheetFrame(screen, sheet.tables);
    writeSheetValues(screen, sheet);
    writeSheetSummary(screen, sheet);
    benchmark::DoNotOptimize(screen.cell(4, 13));
  }
}
BENCHMARK(BM_DrawCreatureSheet)->Unit(benchmark::kMicrosecond);

// One sheet of `roll --format sheet`: drawn on the model screen the command
// keeps for all its sheets, and read off as UTF-8 lines.
void BM_SheetText(benchmark::State& state) {
  const RolledSheet rolled;
  SheetTextRenderer sheets(rolled.tables);
  std::string text;
  sheets.beginKind(rolled.kind, text);
  sheets.individual(rolled.kind, rolled.roll.report, text);  // the first has no separator
  std::size_t bytes = 0;
  for (auto _ : state) {
    text.clear();
    sheets.individual(rolled.kind, rolled.roll.report, text);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SheetText)->Unit(benchmark::kMicrosecond);

// The sheet with the result menu, sent whole (after a resize or Ctrl-Z).
void BM_SheetFullFrame(benchmark::State& state) {
  const Screen& s = session().resultMenu;
  Renderer r(static_cast<ColourMode>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    r.invalidate();
    bytes = r.render(s).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SheetFullFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// One cursor key in the creature list: the bar leaves one entry for the next.
// Each iteration sends one move, down and up by turns.
void BM_ListBarMoveFrame(benchmark::State& state) {
  const Screen& first = session().listBarOnFirst;
  const Screen& second = session().listBarOnSecond;
  Renderer r(static_cast<ColourMode>(state.range(0)));
  r.render(first);
  std::size_t bytes = 0;
  bool down = true;
  for (auto _ : state) {
    bytes = r.render(down ? second : first).size();
    down = !down;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListBarMoveFrame)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bestiaron
