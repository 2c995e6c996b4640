// libFuzzer target, narrow and fast: arbitrary bytes as a creature file, read
// from memory by `check`, which scans them, looks at their bytes and loads
// every record it found; for each record that loads, its kind report and one
// individual rolled, with its JSON line, and for the first (in one input of
// four) its text sheet and the saved sheet's header; then the findings
// written as the command writes them. A creature-file error is an answer;
// anything else (a crash, a sanitizer report, another exception, a hang) is
// a fault, and so is a text output that is not UTF-8 or holds a control
// character but line feed and form feed: the file's bytes must never reach a
// terminal as an escape sequence. creature_file_fuzz.cpp drives whole
// sessions.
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
#include "report/model/encounter.h"
#include "report/render/json_renderer.h"
#include "showable_text.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Shared shared;
  const MemoryBytes bytes("input", std::string_view(reinterpret_cast<const char*>(data), size));
  // One random sequence for the input's records, as for the kinds of a roll.
  RandomSource random = shared.seeded;
  bool sheetDrawn = false;
  const FileCheck checked = checkCreatureFile(
      bytes, shared.tables, [&](const CreatureIndex& index, int n, const CreatureTemplate& tmpl) {
        const KindReport kind =
            makeKindReport({1, n, index.creatureName(n), &tmpl, 1}, shared.tables);
        rollIndividual(kind, shared.tables, random, n, shared.roll);
        shared.out.clear();
        shared.json.beginKind(kind, shared.out);
        shared.json.individual(kind, shared.roll.report, shared.out);
        requireShowable(shared.out, "JSON line");
        // The text sheet costs as much as all the rest, and the records of an
        // input, and inputs that differ a little, are alike to it: the first
        // record of one input in four (by its size) gets one, and the time
        // goes to more inputs instead.
        if (!sheetDrawn && size % 4 == 0) {
          shared.out.clear();
          shared.sheets.beginKind(kind, shared.out);
          shared.sheets.individual(kind, shared.roll.report, shared.out);
          requireShowable(shared.out, "text sheet");
          const SheetData sheet{kind, shared.roll.report, shared.tables};
          requireShowable(savedSheetHeader(sheet, SheetOrigin{1, n, 1, 0, "."}),
                          "saved sheet's header");
          sheetDrawn = true;
        }
      });
  shared.findings.str({});
  for (const CheckFinding& f : checked.findings)
    reportProblem(shared.findings, f.file, f.line, f.message, f.creature, f.detail);
  requireShowable(shared.findings.str(), "findings");
  return 0;
}
