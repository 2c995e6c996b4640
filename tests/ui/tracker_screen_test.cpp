// The tracker screen in a real terminal (a pty read through libvterm): the
// participants in strike-rank order with their hit points, an action made
// with keys and in the store before the screen shows it, a change from
// another front end read again instead of overwritten, and undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/creature_fixture.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

using testing::runBestiaron;

const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";

nlohmann::json logOf(const std::string& store) {
  return nlohmann::json::parse(runBestiaron({"export", "e", "--store", store}).out)["log"];
}

TEST(TrackerScreen, KeysActThroughTheStoreAndAStaleViewIsReadAgain) {
  testing::TempDir dir;
  const std::string store = dir.file("s.db").string();
  // Seed 5: individual 1 acts on SR 4 (its sling), 2 on SR 1; the wolf
  // (3) has 11 HP and 3 on its tail, behind 2 armour points.
  ASSERT_EQ(runBestiaron(
                {"keep", "e", "1:1x2", "3:4", "--seed", "5", "--store", store, "--data-dir", kData})
                .status,
            0);
  testing::PtyProgram p({"track", "e", "--store", store});
  ASSERT_TRUE(p.waitForScreen("ラウンド 1")) << p.screenText();
  const std::string first = p.screenText();
  EXPECT_LT(first.find("2 人間の農夫"), first.find("1 人間の農夫")) << first;
  EXPECT_LT(first.find("1 人間の農夫"), first.find("3 灰色狼")) << first;

  // The cursor down twice to the wolf, 4 damage to its tail.
  p.send("\x1b[B\x1b[Bd4\r");
  ASSERT_TRUE(p.waitForScreen("HP 9/11")) << p.screenText();
  EXPECT_THAT(p.screenText(), ::testing::HasSubstr("1 尾 1/3"));
  auto log = logOf(store);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0]["kind"], "hit");
  EXPECT_EQ(log[0]["individual"], 3);
  EXPECT_EQ(log[0]["frontEnd"], "screen");

  // Another front end acts: the screen's next action reads the log again
  // and does nothing, the one after it acts.
  ASSERT_EQ(runBestiaron({"track", "e", "round", "--store", store}).status, 0);
  p.send("d2\r");
  ASSERT_TRUE(p.waitForScreen("another front end")) << p.screenText();
  EXPECT_THAT(p.screenText(), ::testing::HasSubstr("ラウンド 2"));
  EXPECT_EQ(logOf(store).size(), 2u);
  p.send("d3\r");
  ASSERT_TRUE(p.waitForScreen("HP 8/11")) << p.screenText();
  EXPECT_EQ(logOf(store).size(), 3u);

  p.send("u");
  ASSERT_TRUE(p.waitForScreen("HP 9/11")) << p.screenText();
  EXPECT_EQ(logOf(store).size(), 2u);
  // Out of the fight: dimmed at the end of the order.
  p.send("o");
  ASSERT_TRUE(p.waitForScreen("OUT")) << p.screenText();
  p.send("q");
  EXPECT_EQ(p.waitExit(), 0);
  EXPECT_EQ(logOf(store).back()["kind"], "out");
}

}  // namespace
}  // namespace bestiaron
