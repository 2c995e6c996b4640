// Start-up, the main loop, the farewell exit and the failure endings.
#include "flow/main_loop.h"

#include "flow/commands.h"
#include "flow/sheet_save.h"
#include "report/generate_creature.h"
#include "text/codec.h"
#include "ui/creature_sheet.h"
#include "ui/machine_banner.h"

namespace bestiaron {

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
  s.print(sjis::screenText(e.file()));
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
