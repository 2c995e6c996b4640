// The classic screen in headless Chromium (tests/browser/classic_screen.py
// drives it through WebDriver, keyboard only) against a server in this
// process: for the same seed and keys the page shows the terminal's
// screens, row for row; at 360 and 390 CSS pixels it fits its box and the
// page does not scroll sideways. Skips, saying why, when the browser cannot
// start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/browser.h"
#include "support/creature_fixture.h"
#include "support/temp_dir.h"
#include "support/web_client.h"
#include "web/classic_walk.h"

namespace bestiaron::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(BESTIARON_SOURCE_DIR) / "data";

TEST(ClassicScreenInTheBrowser, ShowsTheTerminalsScreensForTheSameSeedAndKeys) {
  const TerminalWalk terminal = terminalWalk(kData);
  ASSERT_EQ(terminal.seen.size(), kClassicWalk.size());
  TempDir dir;
  RunningServer server(kData);
  std::vector<std::string> args = {"/usr/bin/python3",
                                   BESTIARON_TEST_DIR "/browser/classic_screen.py", server.url(),
                                   dir.path().string(), std::to_string(kClassicSeed)};
  for (const auto& [name, key] : kClassicWalk) args.push_back(name);
  const RunResult run = runProgram(args);
  if (run.status == 77) GTEST_SKIP() << run.out << run.err;
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json seen = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(seen.is_object()) << run.out << run.err;
  ASSERT_FALSE(seen.contains("error")) << seen["error"];

  EXPECT_EQ(seen["focused"], "classic-screen");  // the keys go to it from the start
  const nlohmann::json& screens = seen["screens"];
  ASSERT_EQ(screens.size(), kClassicWalk.size() + 1);
  int saved = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE("after " + std::to_string(i) + " keys");
    std::string text;
    for (const auto& row : screens[i]) text += row.get<std::string>() + "\n";
    saved +=
        expectTerminalScreen(text, "", i < terminal.seen.size() ? terminal.seen[i] : terminal.last);
  }
  EXPECT_EQ(saved, 1);
  EXPECT_TRUE(seen["ended"]);
  EXPECT_EQ(seen["beforeLeaving"], 200);
  EXPECT_EQ(seen["afterLeaving"], 404);  // the page said it was leaving
  ASSERT_EQ(seen["files"].size(), 3u);
  for (const auto& name : seen["files"]) {
    const std::string n = name;
    EXPECT_EQ(n.rfind("bestiaron-", 0), 0u) << n;
  }

  for (const char* width : {"desktop", "phone390", "phone360"}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(seen[width]["overflow"], false);
    EXPECT_EQ(seen[width]["inside"], true);
  }
  EXPECT_EQ(seen["phone360"]["innerWidth"], 360);
  for (const char* width : {"phone390", "phone360"}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(seen[width]["zoomedOverflow"], false);
    EXPECT_GT(seen[width]["zoomedWidth"].get<double>(), 800.0);
  }
  // The buttons for the walk's first two keys.
  std::string rows;
  for (const auto& row : seen["phone360"]["rows"]) rows += row.get<std::string>() + "\n";
  EXPECT_EQ(rows, dumpText(terminal.seen[2]));
  EXPECT_EQ(seen["console"], nlohmann::json::array());
}

}  // namespace
}  // namespace bestiaron::testing
