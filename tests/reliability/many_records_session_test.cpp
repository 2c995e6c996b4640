// A creature file of more records than the list holds, in a whole session
// on the screen model: the list ends at creature 99, paging on past it
// stays there, and creature 99 is the file's 99th record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/creature_fixtures.h"
#include "flow/session/main_loop.h"
#include "library/creature_file_bytes.h"
#include "support/scripted_keys.h"
#include "ui/screen/keys.h"

namespace bestiaron {
namespace {

using testing::FixtureCreature;

TEST(ManyRecords, TheListEndsAtCreature99) {
  testing::TempDir dir;
  std::vector<FixtureCreature> creatures;
  for (int i = 1; i <= 150; ++i)
    creatures.push_back({"獣" + std::to_string(i), {"第" + std::to_string(i) + "の解説。"}});
  testing::writeCreatureFile(creatureFilePath(dir.path(), 1), creatures);

  std::vector<std::string> keys = {keys::kReturn};
  for (int i = 0; i < 20; ++i) keys.push_back(keys::kRollUp);  // six more than there are pages
  // Down (the bar cannot leave the one entry), pick it, through the
  // description and the summary, "他クリーチャー", and leave.
  for (const std::string& k : {keys::kDown, keys::kReturn, keys::kReturn, keys::kReturn,
                               keys::kDown, keys::kDown, keys::kReturn, keys::kEscape})
    keys.push_back(k);
  ScriptedKeys scripted(keys);
  SessionOptions options;
  options.dataDir = dir.path();
  options.seed = 99;
  Session program(scripted, options);
  EXPECT_EQ(runSession(program), 0);
  EXPECT_TRUE(scripted.exhausted());

  const std::vector<std::string> shown = scripted.seenTexts();
  ASSERT_GE(shown.size(), 23u);
  // The screens at the last paging keys: page 15, creature 99 alone.
  for (std::size_t i = 15; i <= 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(shown[i].find("ID. 99 :"), std::string::npos) << shown[i];
    EXPECT_NE(shown[i].find("獣99"), std::string::npos);
    EXPECT_EQ(shown[i].find("ID. 98 :"), std::string::npos);
    EXPECT_EQ(shown[i].find("獣100"), std::string::npos);
  }
  EXPECT_EQ(program.chosenCreature(), 99);
  EXPECT_NE(shown[23].find("第99の解説。"), std::string::npos) << shown[23];
}

}  // namespace
}  // namespace bestiaron
