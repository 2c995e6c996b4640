// Start-up, the main loop, the farewell and the failure endings.
//
// The main loop is one state machine over what the screens answer:
//
//   step           | the screen answers          | next step
//   ---------------+-----------------------------+--------------------------------
//   category menu  | a category                  | creature list (names read first
//                  |                             | unless they are in memory)
//                  | none (Escape)               | farewell: the session ends
//   creature list  | a creature                  | sheet, in a new frame, once its
//                  |                             | template is loaded
//                  | none (Escape)               | category menu
//   sheet          | (RETURN at the summary)     | result menu
//   result menu    | roll again                  | sheet: the same template, the
//                  |                             | random sequence going on
//                  | print/save                  | result menu, after the save
//                  | other creature              | category menu
#include "flow/session/main_loop.h"

#include <chrono>

#include "flow/session/exit_status.h"
#include "flow/session/print_save.h"
#include "generation/generate.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "report/model/kind_report.h"
#include "text/codec.h"
#include "ui/screens/category_menu.h"
#include "ui/screens/creature_list.h"
#include "ui/screens/creature_sheet.h"
#include "ui/screens/key_prompt.h"
#include "ui/screens/machine_banner.h"
#include "ui/screens/result_menu.h"
#include "ui/screens/start_screen.h"

namespace bestiaron {

namespace {

enum class Step { CategoryMenu, CreatureList, Sheet, ResultMenu };

// While a creature file is read, which for a file of gigabytes takes
// seconds: the screen goes on being shown, so that Ctrl-C ends the program
// at once (the key source throws), and a read that has taken longer than
// half a second shows how far it has come (`shown`: only the scan of the
// names, whose message stands over the menu; one creature's record is read
// under the list, whose rows the figures would cover). Looked at every
// 50 ms, not at every block: a frame costs more than reading one.
class ReadingProgress final : public ReadProgress {
 public:
  ReadingProgress(Screen& screen, KeySource& keys, bool shown)
      : screen_(screen), keys_(keys), shown_(shown), start_(Clock::now()), looked_(start_) {}
  void read(std::uint64_t done, std::uint64_t size) override {
    const auto now = Clock::now();
    if (now - looked_ < kLookEvery) return;
    looked_ = now;
    if (shown_ && now - start_ >= kQuietFor) showReadingProgress(screen_, done, size);
    keys_.present(screen_);
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kLookEvery = std::chrono::milliseconds(50);
  static constexpr auto kQuietFor = std::chrono::milliseconds(500);
  Screen& screen_;
  KeySource& keys_;
  bool shown_;
  Clock::time_point start_, looked_;
};

// The names of `category` in memory: the session's index. The message is
// on the terminal before the scan begins.
void readCreatureNames(Session& s, int category) {
  showReadingNames(s.screen());
  s.keys().present(s.screen());
  ReadingProgress progress(s.screen(), s.keys(), true);
  s.keepCreatureNames(
      category, scanCreatureHeaders(creatureFileIn(s.options().dataDir, category, &progress)));
}

void loadCreature(Session& s, int creature) {
  CreatureTemplate& loaded = s.templateToLoad(creature);
  ReadingProgress progress(s.screen(), s.keys(), false);
  loadCreatureTemplate(CreatureFileBytes(s.creatureIndex().creatureFileName, &progress),
                       s.creatureIndex(), creature, s.tables(), loaded);
}

}  // namespace

void startUp(Session& s) {
  drawStartScreen(s.screen());
  s.seedRandom(s.options().seed ? *s.options().seed : timeOfDaySeed());
}

int mainLoop(Session& s) {
  startUp(s);
  s.useTables(loadBuiltInTables());
  showMachineBanner(s.screen(), s.options().romBytes);
  ShownIndividual shown;
  for (Step step = Step::CategoryMenu;;) {
    switch (step) {
      case Step::CategoryMenu: {
        const std::optional<int> category = chooseCategory(s.screen(), s.keys());
        if (!category) {
          exitProgram(s.screen());
          return kExitOk;
        }
        if (*category != s.loadedCategory()) readCreatureNames(s, *category);
        step = Step::CreatureList;
        break;
      }
      case Step::CreatureList: {
        const std::optional<int> creature = chooseCreature(s.screen(), s.keys(), s.creatureIndex());
        if (!creature) {
          step = Step::CategoryMenu;
          break;
        }
        loadCreature(s, *creature);
        shown.kind =
            makeKindReport(EncounterGroup{s.loadedCategory(), s.chosenCreature(),
                                          s.creatureIndex().creatureName(s.chosenCreature()),
                                          &s.creatureTemplate(), 1, s.options().chaosRoll},
                           s.tables());
        // Once per template: a re-roll writes over the same frame.
        drawSheetFrame(s.screen(), s.tables());
        step = Step::Sheet;
        break;
      }
      case Step::Sheet:
        rollIndividual(shown.kind, s.tables(), s.random(), shown.roll.report.number + 1,
                       shown.roll);
        showCreatureSheet(s.screen(), s.keys(), sheetOf(s, shown));
        shown.snapshot = s.screen();
        waitForReturnKey(s.screen(), s.keys());
        step = Step::ResultMenu;
        break;
      case Step::ResultMenu:
        switch (showResultMenu(s.screen(), s.keys())) {
          case ResultChoice::RollAgain:
            step = Step::Sheet;
            break;
          case ResultChoice::PrintSave:
            printOrSaveSheet(s, shown);
            break;
          case ResultChoice::OtherCreature:
            step = Step::CategoryMenu;
            break;
        }
        break;
    }
  }
}

void exitProgram(Screen& s) {
  s.setScrollWindow(1, kScreenRows);
  s.clearAll();
  s.setColour(7);
  s.locate(1, 1);
  s.print(sjis::lit("御苦労様でした(^_^)v"));
}

int showCreatureFileFailure(Screen& s, const CreatureFileError& e) {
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

int runSession(Session& s) {
  try {
    return mainLoop(s);
  } catch (const CreatureFileError& e) {
    return showCreatureFileFailure(s.screen(), e);
  }
}

}  // namespace bestiaron
