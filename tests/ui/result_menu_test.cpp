// The result menu: which entry gives which answer, and what each leaves on
// the screen.
#include "ui/screens/result_menu.h"

#include <gtest/gtest.h>

#include "support/scripted_keys.h"
#include "ui/screen/keys.h"

namespace bestiaron {
namespace {

using namespace keys;

struct MenuRun {
  ResultChoice choice = ResultChoice::RollAgain;
  std::vector<std::string> shown;
  Screen screen;
};

MenuRun runMenu(std::vector<std::string> script) {
  MenuRun run;
  run.screen.locate(21, 3);
  run.screen.print("summary");
  ScriptedKeys keys(std::move(script));
  run.choice = showResultMenu(run.screen, keys);
  EXPECT_TRUE(keys.exhausted());
  run.shown = keys.seenTexts();
  return run;
}

TEST(ResultMenu, EntriesAndWhatTheyAnswer) {
  // The first entry: the message area is cleared for the next sheet.
  MenuRun again = runMenu({kReturn});
  EXPECT_EQ(again.choice, ResultChoice::RollAgain);
  EXPECT_NE(again.shown[0].find("summary"), std::string::npos);
  EXPECT_EQ(dumpRow(again.screen, 20, 1, 79), std::string(79, ' '));
  EXPECT_EQ(dumpRow(again.screen, 24, 1, 79), std::string(79, ' '));

  // Escape and the ROLL keys keep the menu; the third entry stays on the
  // screen.
  MenuRun other = runMenu({kEscape, kRollUp, kRollDown, kDown, kDown, kReturn});
  EXPECT_EQ(other.choice, ResultChoice::OtherCreature);
  EXPECT_EQ(other.screen.beeps(), 0u);
  EXPECT_EQ(dumpRow(other.screen, 24, 33, 46), "他クリーチャー");
  EXPECT_EQ(other.screen.cell(24, 33).colour, 14);
  EXPECT_EQ(other.screen.cell(20, 33).colour, 7);

  MenuRun printed = runMenu({kDown, kReturn});
  EXPECT_EQ(printed.choice, ResultChoice::PrintSave);
  EXPECT_EQ(dumpRow(printed.screen, 22, 33, 46), "印　刷／保　存");
}

}  // namespace
}  // namespace bestiaron
