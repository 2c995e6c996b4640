// The fight tracker in headless Chromium (tests/browser/fight_app.py drives
// it through WebDriver) against a server in this process with a store of its
// own, at 360, 390 and 1280 CSS pixels: build and keep an encounter, run its
// fight, damage and undo, and an action from another process shown within
// two seconds. Skips, saying why, when the browser cannot start.
// BESTIARON_UPDATE_SCREENSHOTS=1 copies the desktop's picture of the fight
// to docs/images/fight.png, the README's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/creature_fixture.h"
#include "support/temp_dir.h"
#include "support/web_client.h"

namespace bestiaron::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(BESTIARON_SOURCE_DIR) / "data";

TEST(WebApp, AFightAtTheTableInTheBrowser) {
  TempDir dir;
  const fs::path store = dir.file("store.db");
  RunningServer server(kData, {}, false, "127.0.0.1", store);
  const RunResult run =
      runProgram({"/usr/bin/python3", BESTIARON_TEST_DIR "/browser/fight_app.py", server.url(),
                  dir.path().string(), BESTIARON_EXE, store.string(), kData.string()});
  if (run.status == 77) GTEST_SKIP() << run.out << run.err;
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json seen = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(seen.is_object()) << run.out << run.err;
  ASSERT_FALSE(seen.contains("error")) << seen["error"];

  for (const auto& [width, inner] :
       {std::pair{"phone", 360}, {"phone390", 390}, {"desktop", 1280}}) {
    SCOPED_TRACE(width);
    const nlohmann::json& s = seen[width];
    EXPECT_EQ(s["innerWidth"], inner);
    EXPECT_EQ(s["overflow"], nlohmann::json::array());
    EXPECT_EQ(s["keptAsRolled"], true);  // kept from the page = rolled on the command line
    EXPECT_EQ(s["order"], s["orderAsServer"]);
    EXPECT_EQ(s["order"].size(), 3u);
    // 5 on the head: its 2 armour points first, then 3 from the location.
    const nlohmann::json& head = s["headAfterHit"];
    EXPECT_EQ(head[0].get<double>(), head[1].get<double>() - (5 - head[2].get<double>()));
    EXPECT_EQ(s["headShown"], "hp " + std::to_string(head[0].get<int>()) + "/" +
                                  std::to_string(head[1].get<int>()));
    EXPECT_EQ(s["focusBack"], true);  // the keyboard goes on where it was
    EXPECT_EQ(s["headAfterUndo"], "hp " + std::to_string(head[1].get<int>()) + "/" +
                                      std::to_string(head[1].get<int>()));
    EXPECT_EQ(s["track"], 0);
    EXPECT_LT(s["elsewhereSeconds"].get<double>(), 2.0);
    EXPECT_EQ(s["pc"], "<img src=x onerror=alert(1)>&\"（ＰＣ）");
    EXPECT_EQ(s["alert"], false);
  }
  // Escape closes the panel and the focus goes back to the location.
  EXPECT_EQ(seen["desktop"]["escapeBack"], true);
  EXPECT_EQ(seen["phone390"]["escapeBack"], true);
  EXPECT_EQ(seen["console"], nlohmann::json::array());

  const char* update = std::getenv("BESTIARON_UPDATE_SCREENSHOTS");
  if (update != nullptr && std::string(update) == "1")
    fs::copy_file(dir.file("fight-1280.png"),
                  fs::path(BESTIARON_SOURCE_DIR) / "docs/images/fight.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace bestiaron::testing
