// libFuzzer target: arbitrary bytes as a creature file. Each input is
// scanned; every record the scan found is loaded, the first ones and the
// first of every page picked in the creature list; an individual is rolled
// from each that loads and its sheet written on the screen model, for the
// first ones with its description pages and result menu, and rendered as a
// terminal would be sent it; `check` reads the same bytes too.
// A creature-file error is an answer; anything else (a crash, a sanitizer
// report, another exception, a hang) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dice/random_source.h"
#include "library/builtin_tables.h"
#include "library/byte_source.h"
#include "library/creature_check.h"
#include "library/creature_file.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "library/creature_template.h"
#include "report/model/encounter.h"
#include "report/model/kind_report.h"
#include "support/scripted_keys.h"
#include "ui/screen/key_source.h"
#include "ui/screen/keys.h"
#include "ui/screen/screen.h"
#include "ui/screens/creature_list.h"
#include "ui/screens/creature_sheet.h"
#include "ui/screens/key_prompt.h"
#include "ui/screens/result_menu.h"
#include "ui/terminal/renderer.h"

namespace {

using namespace bestiaron;

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

constexpr int kShownPerInput = 8;

// The keys that pick creature n (from 1) in the creature list: ROLL UP to
// its page, cursor down to its row, RETURN.
std::vector<std::string> keysToPick(int n) {
  std::vector<std::string> k;
  for (int i = 0; i < (n - 1) / 7; ++i) k.push_back(keys::kRollUp);
  for (int i = 0; i < (n - 1) % 7; ++i) k.push_back(keys::kDown);
  k.push_back(keys::kReturn);
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const MemoryBytes file("input", std::string_view(reinterpret_cast<const char*>(data), size));

  // One screen for the process, its text cleared for each input.
  static Screen screen;
  screen.setScrollWindow(1, kScreenRows);
  screen.clearWindow();
  screen.setScrollWindow(2, kScreenRows);
  // 24-bit colour: the nearest-colour search of the other modes costs much
  // and sees nothing of the file.
  Renderer renderer(ColourMode::TrueColour);

  CreatureIndex list;
  try {
    list = scanCreatureHeaders(file);
  } catch (const CreatureFileError&) {
    return 0;
  }
  CreatureTemplate tmpl;
  int chosenCreature = 0;
  RandomSource random(12345);
  IndividualRoll roll;
  int shown = 0;
  for (int n = 1; n <= list.count(); ++n) {
    // Through the creature list for the first records and the first of
    // each page, so that every page is drawn; the others are picked directly.
    if (n <= kShownPerInput || (n - 1) % 7 == 0) {
      ScriptedKeys listKeys(keysToPick(n));
      std::optional<int> picked;
      try {
        picked = chooseCreature(screen, listKeys, list);
      } catch (const TerminalClosed&) {
        continue;  // not reachable in the list: an empty name cut its page short
      }
      // A creature after an empty name on its page cannot be reached: RETURN
      // then picks one before it, which is shown instead.
      if (!picked || *picked < 1 || *picked > n) std::abort();
      chosenCreature = *picked;
    } else {
      chosenCreature = n;
    }
    try {
      loadCreatureTemplate(file, list, chosenCreature, tables(), tmpl);
    } catch (const CreatureFileError&) {
      continue;  // this record does not load
    }
    const KindReport kind =
        makeKindReport({1, chosenCreature, list.creatureName(chosenCreature), &tmpl, 1}, tables());
    rollIndividual(kind, tables(), random, shown + 1, roll);
    const SheetData sheet{kind, roll.report, tables()};
    drawSheetFrame(screen, tables());
    // The records of a file are alike to the sheet's paging and to the
    // terminal: a few of them go through it all, the rest only get their
    // values written, and the time goes to more inputs instead.
    if (++shown > kShownPerInput) {
      writeSheetValues(screen, sheet);
      writeSheetSummary(screen, sheet);
      continue;
    }
    // RETURN through every description page, then "ダイス振り直し".
    ScriptedKeys sheetKeys(std::vector<std::string>(8, keys::kReturn));
    showCreatureSheet(screen, sheetKeys, sheet);
    waitForReturnKey(screen, sheetKeys);
    if (showResultMenu(screen, sheetKeys) != ResultChoice::RollAgain) std::abort();
    renderer.render(screen);
  }
  nonBlankRows(screen);
  checkCreatureFile(file, tables());
  return 0;
}
