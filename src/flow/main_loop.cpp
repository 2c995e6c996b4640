// Start-up, the main loop, the farewell exit and the failure endings.
#include "flow/main_loop.h"

#include "flow/commands.h"
#include "generation/generate.h"
#include "library/sjis.h"
#include "ui/creature_sheet.h"
#include "ui/machine_banner.h"

namespace bestiaron {

namespace {

// A file name for the screen: its bytes as Shift-JIS when it converts, else
// with every byte outside printable ASCII shown as "?".
std::string fileNameForScreen(const std::string& name) {
  if (auto sjisName = sjis::fromUtf8(name)) return *sjisName;
  std::string out;
  for (unsigned char b : name) out += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '?';
  return out;
}

}  // namespace

void drawStartScreen(Screen& s) {
  s.setScrollWindow(1, kScreenRows);
  s.clearAll();
  s.setColour(7);
  s.setPalette(8, 0x050);  // dark green: the background of every screen
  s.setPalette(9, 0x333);  // dark grey: the lower panel
  s.locate(1, 1);
  s.print(sjis::lit("Ｂｅｓｔｉａｒｏｎ ") + "ver.2,3");
  // Row 1 keeps the title (and the banner) from here on.
  s.setScrollWindow(2, kScreenRows);
}

void startUp(Program& p) {
  drawStartScreen(p.screen);
  p.seed = p.options.seed ? *p.options.seed : timeOfDaySeed();
  p.random = RandomSource(p.seed);
}

void mainLoop(Program& p) {
  startUp(p);
  p.tables = loadBuiltInTables();
  showMachineBanner(p.screen, p.options.romBytes);
  SelectionContext selection = p.selection();
  const auto onEscape = [&p] { exitProgram(p); };
  for (;;) {
    p.flowState = 0;
    for (;;) {
      chooseCategory(selection, onEscape);
      chooseCreature(selection);
      if (p.flowState == 2) break;  // Escape in the creature list
      drawSheetFrame(p.screen, p.tables);
      do {
        p.drawnBeforeCreature = p.random.drawn();
        generateCreature(p.creatureTemplate, p.tables, p.random, p.chaos, p.creature);
        showCreatureSheet(p.screen, p.keys, p.sheet(), p.notePageLine, p.resultChoice,
                          p.printOrSaveSheet, [&p](const Screen& s) { p.sheetSnapshot = s; });
      } while (p.resultChoice != resultOtherCreature);
      // "他クリーチャー" goes back to the category menu without resetting
      // flowState: the menu sets it itself.
    }
  }
}

void exitProgram(Program& p) {
  Screen& s = p.screen;
  s.setScrollWindow(1, kScreenRows);
  s.clearAll();
  s.setColour(7);
  s.locate(1, 1);
  s.print(sjis::lit("御苦労様でした(^_^)v"));
  throw ProgramExit{kExitOk};
}

int showCreatureFileFailure(Program& p, const CreatureFileError& e) {
  Screen& s = p.screen;
  s.clearAll();
  s.setColour(7);
  s.locate(2, 1);
  if (e.kind() == CreatureFileError::Kind::Damaged) {
    s.print(e.systemMessage());
    s.beep();
    return kExitOk;
  }
  // A fatal file error: the message, then which file it was about.
  s.setScrollWindow(2, kScreenRows);
  s.locate(2, 1);
  s.print(e.systemMessage());
  s.locate(3, 1);
  s.print(fileNameForScreen(e.file()));
  s.beep();
  return kExitBadFile;
}

int runProgram(Program& p) {
  try {
    mainLoop(p);
  } catch (const ProgramExit& e) {
    return e.status;
  } catch (const CreatureFileError& e) {
    return showCreatureFileFailure(p, e);
  }
}

}  // namespace bestiaron
