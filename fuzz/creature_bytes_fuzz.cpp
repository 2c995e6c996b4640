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
#include "text/utf8.h"
#include "ui/screens/sheet_text.h"

namespace {

using namespace bestiaron;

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

// The checks of the outputs below are the harness's own, not code under
// test: built without coverage hooks, so that the fuzzer is neither slowed
// nor steered by them.
#define HARNESS_ONLY __attribute__((no_sanitize("coverage")))

// True when all eight bytes are from 20h to 7Eh, as most of every output
// is; a false answer only means a closer look.
HARNESS_ONLY bool printableAscii8(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  const std::uint64_t below20 = (word - kOnes * 0x20) & ~word;
  const std::uint64_t is7F = (word ^ (kOnes * 0x7F)) - kOnes;
  return ((below20 | word | is7F) & kHighs) == 0;
}

// True when the three bytes at `i` are a character from U+1000 to U+CFFF or
// from U+E000 to U+FFFF (lead byte E1h-ECh or EEh-EFh, two continuation
// bytes), as most Japanese text is: always UTF-8, never a control. A false
// answer only means a closer look.
HARNESS_ONLY bool japanese3(std::string_view text, std::size_t i) {
  if (i + 3 > text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[i]);
  return lead >= 0xE1 && lead <= 0xEF && lead != 0xED &&
         (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
         (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80;
}

// A fault when `text` is not what a terminal may be shown: UTF-8 without
// C0 controls but line feed and form feed, DEL or C1 controls (which some
// terminals obey as escape sequences too).
HARNESS_ONLY void requireShowable(std::string_view text, const char* what) {
  for (std::size_t i = 0; i < text.size();) {
    while (i + 8 <= text.size() && printableAscii8(text.data() + i)) i += 8;
    if (i >= text.size()) break;
    if (japanese3(text, i)) {
      i += 3;
      continue;
    }
    const std::size_t at = i;
    const long cp = utf8::decode(text, i);
    if (cp >= 0 && (cp >= 0x20 || cp == '\n' || cp == '\f') && cp != 0x7F &&
        (cp < 0x80 || cp >= 0xA0))
      continue;
    std::fprintf(stderr, "%s: byte %zu (%02X) is not for a terminal\n", what, at,
                 static_cast<unsigned char>(text[at]));
    std::abort();
  }
}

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
