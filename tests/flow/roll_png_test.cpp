// `bestiaron roll --skip` and `--png` through the real executable: skipping
// lands on a later individual of the same sequence, and the picture is
// written for one individual only and never over an existing file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "generation/generate.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/png_reader.h"

namespace bestiaron {
namespace {

using testing::readFile;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks where --skip lands in the random sequence and when --png writes, against a one-creature
// file in a directory of its own. roll() fixes the creature and seed 5, so runs differ only in the
// options a test adds and their outputs can be compared byte for byte. The skip test replays the
// first individual in-process to learn how many values it used. The picture tests write into the
// same directory as the creature file, so a listing of it shows all that a refused run left.
class RollPng : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeBytes(dir_.file("ZX_3.ZXM"),
                        testing::sjisLines(testing::sampleRecord("草原の大兎")));
  }
  testing::RunResult roll(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"roll", "3", "1", "--data-dir", dir_.path().string(), "--seed", "5"});
    return testing::runBestiaron(args);
  }
  testing::TempDir dir_;
};

TEST_F(RollPng, SkipStartsFurtherDownTheSameSequence) {
  const auto two = roll({"--count", "2"});
  ASSERT_EQ(two.status, 0) << two.err;
  // The sheets are parted by a form feed and a newline; the + 2 steps over both.
  const std::string second = two.out.substr(two.out.find("\f\n") + 2);
  // Where the second individual begins: after the values the first drew.
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes file(creatureFilePath(dir_.path(), 3));
  const CreatureIndex list = scanCreatureHeaders(file);
  CreatureTemplate tmpl;
  loadCreatureTemplate(file, list, 1, tables, tmpl);
  // This seed must equal the one roll() passes, or the count of drawn values would belong to
  // another individual.
  RandomSource random(5);
  ChaosState chaos;
  GeneratedCreature creature;
  generateCreature(tmpl, tables, random, chaos, creature);
  // If the first individual drew n values, skipping n makes the second one come out first, with no
  // page break before it.
  EXPECT_EQ(roll({"--skip", std::to_string(random.drawn())}).out, second);
  EXPECT_EQ(roll({"--skip", "0"}).out, two.out.substr(0, two.out.find("\f\n")));
}

TEST_F(RollPng, WritesAPngOfTheScreen) {
  const fs::path file = dir_.file("sheet.png");
  const auto r = roll({"--png", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, roll({}).out);  // the sheet still goes to standard output
  const Image image = testing::readPng(readFile(file));
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 400);
}

TEST_F(RollPng, RefusesWhatWouldLoseOrMisplaceAPicture) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // command runs.
  std::ofstream(dir_.file("taken.png")) << "keep me";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 is for arguments refused as such, like two individuals for one picture or a path
  // ending in a slash; status 1 is for a path that turns out to be taken or unwritable.
  const Case cases[] = {
      {{"--png", dir_.file("taken.png").string()}, 1, "already exists"},
      {{"--count", "2", "--png", dir_.file("two.png").string()}, 2, "--count"},
      {{"--png", dir_.file("no-dir/x.png").string()}, 1, "cannot write the picture"},
      {{"--png", dir_.path().string() + "/"}, 2, "needs a file name"},
      {{"--skip", "-1"}, 2, "--skip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() - 1]);
    const auto r = roll(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  EXPECT_EQ(readFile(dir_.file("taken.png")), "keep me");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_.path()))
    names.push_back(e.path().filename().string());
  // Directory order is unspecified, hence the sort; the exact list also rules out a two.png or a
  // leftover temporary file.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ZX_3.ZXM", "taken.png"}));
}

}  // namespace
}  // namespace bestiaron
