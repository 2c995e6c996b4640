// The result menu: which entry sets which answer, and what comes back to it.
#include "ui/result_menu.h"

#include <gtest/gtest.h>

#include "ui/keys.h"

namespace bestiaron {
namespace {

using namespace keys;

struct MenuRun {
  int resultChoice = -1;
  int printed = 0;
  std::vector<std::string> shown;
  Screen screen;
};

MenuRun runMenu(std::vector<std::string> script, bool withPrint = true) {
  MenuRun run;
  run.screen.locate(21, 3);
  run.screen.print("summary");
  ScriptedKeys keys(std::move(script), true);
  int notePageLine = 2;
  PrintOrSaveSheet print;
  if (withPrint) print = [&run] { ++run.printed; };
  showResultMenu(run.screen, keys, notePageLine, run.resultChoice, print);
  EXPECT_TRUE(keys.exhausted());
  EXPECT_EQ(notePageLine, 0);
  run.shown = keys.shown();
  return run;
}

TEST(ResultMenu, EntriesAndWhatTheyAnswer) {
  // RETURN at the prompt (the summary still shown), then the first entry.
  MenuRun again = runMenu({kReturn, kReturn});
  EXPECT_EQ(again.resultChoice, 0);
  EXPECT_NE(again.shown[0].find("summary"), std::string::npos);
  EXPECT_EQ(dumpRow(again.screen, 20, 1, 79), std::string(79, ' '));
  EXPECT_EQ(dumpRow(again.screen, 24, 1, 79), std::string(79, ' '));

  // Escape and the ROLL keys keep the menu; the third entry answers 1 and
  // stays on the screen.
  MenuRun other = runMenu({kReturn, kEscape, kRollUp, kRollDown, kDown, kDown, kReturn});
  EXPECT_EQ(other.resultChoice, 1);
  EXPECT_EQ(other.screen.beeps(), 0u);
  EXPECT_EQ(dumpRow(other.screen, 24, 33, 46), "他クリーチャー");
  EXPECT_EQ(other.screen.cell(24, 33).colour, 14);
  EXPECT_EQ(other.screen.cell(20, 33).colour, 7);

  // Print/save, then the menu again with the bar on the first entry.
  MenuRun printed = runMenu({kReturn, kDown, kReturn, kReturn});
  EXPECT_EQ(printed.printed, 1);
  EXPECT_EQ(printed.resultChoice, 0);
  EXPECT_EQ(printed.shown.size(), 4u);
  EXPECT_EQ(printed.shown[3], printed.shown[1]);
}

TEST(ResultMenu, PrintSaveNotAvailableShowsAMessage) {
  MenuRun run = runMenu({kReturn, kDown, kReturn, kDown, kDown, kReturn}, false);
  EXPECT_EQ(run.resultChoice, 1);
  EXPECT_NE(run.shown[3].find("印刷／保存はまだできません"), std::string::npos);
}

}  // namespace
}  // namespace bestiaron
