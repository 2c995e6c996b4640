// The machine banner: which signatures name an Epson model, where the text
// stands, and what it leaves set.
#include "ui/screens/machine_banner.h"

#include <gtest/gtest.h>

#include "support/screen_dump.h"

namespace bestiaron {
namespace {

// The start screen: the title at column 1 and something in column 80 that
// the banner must not touch.
Screen titleRow() {
  Screen s;
  s.setScrollWindow(1, 25);
  s.locate(1, 1);
  s.print("Title ver.2,3", true);
  s.locate(1, 80);
  s.print("|", false);
  s.setScrollWindow(2, 25);
  return s;
}

TEST(MachineBanner, ShowsTheModelOrNecAtTheRightEndOfTheTitleRow) {
  struct Case {
    std::array<std::uint8_t, 3> rom;
    const char* banner;
    int column;
  };
  const Case cases[] = {
      {{39, 42, 5}, "[PC-286VE]", 70},
      {{39, 0, 13}, "[PC-286NOTEexecutive]", 59},
      {{0, 42, 29}, "[PC-? - 1]", 70},
      {{39, 0, 22}, "[PC-286NOTE F]", 66},
      {{0, 42, 47}, "[PC-? - 9]", 70},
      {{39, 0, 1}, "[PC-286]", 72},
      {{39, 42, 0}, "[PC-]", 75},
      // Past the table: the prefix and bracket alone, as for 0.
      {{39, 0, 48}, "[PC-]", 75},
      {{0, 42, 255}, "[PC-]", 75},
      {{0, 0, 5}, "[NEC Machine]", 67},
      {{38, 41, 5}, "[NEC Machine]", 67},
      {{42, 39, 5}, "[NEC Machine]", 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.banner);
    Screen s = titleRow();
    showMachineBanner(s, c.rom);
    const std::string banner = c.banner;
    const int last = c.column + static_cast<int>(banner.size()) - 1;
    EXPECT_EQ(last, 79);
    EXPECT_EQ(dumpRow(s, 1, c.column, 79), banner);
    EXPECT_EQ(dumpRow(s, 1, 1, 13), "Title ver.2,3");
    EXPECT_EQ(dumpRow(s, 1, 14, c.column - 1), std::string(c.column - 14, ' '));
    EXPECT_EQ(dumpRow(s, 1, 80, 80), "|");
    EXPECT_EQ(rowColours(s, 1, c.column - 1, 80), "7" + std::string(banner.size(), 'e') + "7");
    EXPECT_EQ(s.colour(), 14);
    EXPECT_EQ(s.beeps(), 1u);
    EXPECT_EQ(s.windowTop(), 2);
    EXPECT_EQ(s.windowBottom(), 25);
    EXPECT_EQ(dumpRow(s, 2), std::string(80, ' '));  // no scroll
  }
}

TEST(MachineBanner, ThisPlatformHasNoEpsonRom) {
  Screen s = titleRow();
  showMachineBanner(s, readMachineRomBytes());
  EXPECT_EQ(dumpRow(s, 1, 67, 79), "[NEC Machine]");
}

}  // namespace
}  // namespace bestiaron
