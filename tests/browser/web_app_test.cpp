// The web application in headless Chromium: a game master's evening
// (tests/browser/web_app.py drives it through WebDriver) against a server
// in this process, at 360, 390 and 1280 CSS pixels; its encounter printed
// to PDF and read back. Skips, saying why, when the browser cannot start.
// BESTIARON_UPDATE_SCREENSHOTS=1 copies the desktop's picture of a creature
// to docs/images/browser.png, the README's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/browser.h"
#include "support/creature_fixture.h"
#include "support/temp_dir.h"
#include "support/web_client.h"

namespace bestiaron::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(BESTIARON_SOURCE_DIR) / "data";

TEST(WebApp, AnEveningAtTheTableInTheBrowser) {
  TempDir dir, hostileData;
  std::vector<std::string> record = sampleRecord("<script>alert(1)</script>");
  writeBytes(hostileData.file("ZX_1.ZXM"), sjisLines(record));
  RunningServer server(kData);
  RunningServer hostile(hostileData.path());
  const RunResult run = runProgram({"/usr/bin/python3", BESTIARON_TEST_DIR "/browser/web_app.py",
                                    server.url(), dir.path().string(), hostile.url()});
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
    EXPECT_EQ(s["found"], nlohmann::json({"満月の呪い狼 2:20", "灰色狼 3:4", "狼の群れ長 3:5",
                                          "雪原の大狼 3:6"}));
    EXPECT_EQ(s["charts"], 11);           // seven characteristics, HP, MP, FP, DB
    EXPECT_EQ(s["str"][0], s["str"][1]);  // the card shows what the API rolled
    EXPECT_NE(s["explain"].get<std::string>().find("ＳＴＲ：2D6+6：出目"), std::string::npos);
    EXPECT_NE(s["again"], "2026");
    EXPECT_EQ(s["roster"], nlohmann::json({"1灰色狼", "2灰色狼", "3従騎士"}));
    EXPECT_EQ(s["table"], 3);
    EXPECT_EQ(s["downloads"].size(), 3u);
  }
  EXPECT_EQ(seen["hostileName"], "<script>alert(1)</script>");
  EXPECT_EQ(seen["alert"], false);
  EXPECT_EQ(seen["console"], nlohmann::json::array());  // no policy refused anything

  const std::vector<std::string> pages = pdfPageTexts(dir.file("encounter.pdf"));
  ASSERT_FALSE(pages.empty());
  std::string all;
  for (const std::string& p : pages) all += p;
  EXPECT_NE(all.find("灰色狼"), std::string::npos);
  EXPECT_NE(all.find("従騎士"), std::string::npos);
  EXPECT_NE(all.find("bestiaron roll --seed 7"), std::string::npos);

  const char* update = std::getenv("BESTIARON_UPDATE_SCREENSHOTS");
  if (update != nullptr && std::string(update) == "1")
    fs::copy_file(dir.file("creature-1280.png"),
                  fs::path(BESTIARON_SOURCE_DIR) / "docs/images/browser.png",
                  fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace bestiaron::testing
