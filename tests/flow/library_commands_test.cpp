// `list` and `check` through the real executable: output, messages and exit
// statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/creature_fixture.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::joined;
using testing::runBestiaron;
using testing::sampleRecord;
using testing::sjisLines;

// GoogleTest builds a new fixture for each test, so a file one test adds, such as ZX_3.ZXM, is
// absent in the next.
class LibraryCommandsTest : public ::testing::Test {
 protected:
  // The middle record is only a name key and its value, with an escape byte in the name. That is
  // enough for `list` to print all three names, while `check` finds a fault where the next key
  // should be.
  void SetUp() override {
    testing::writeBytes(
        dir_.file("ZX_1.ZXM"),
        sjisLines(
            joined({sampleRecord("ゴブリン"), {"nam:", "悪い\x1B[2J名"}, sampleRecord("x")})));
  }
  // Serves both as an argument and inside the expected messages, so the two spellings of the path
  // agree.
  std::string dir() const { return dir_.path().string(); }
  testing::TempDir dir_;
};

TEST_F(LibraryCommandsTest, ListAsTextAndJson) {
  auto r = runBestiaron({"list", "1", "--data-dir", dir()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The escape byte of the second name never reaches the terminal.
  EXPECT_EQ(r.out, "1\tゴブリン\n2\t悪い?[2J名\n3\tx\n");
  EXPECT_EQ(r.err, "");

  r = runBestiaron({"list", "1", "--format", "json"}, dir_.path());  // the current directory
  EXPECT_EQ(r.status, 0) << r.err;
  auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[0]["id"], 1);
  EXPECT_EQ(j[0]["name"], "ゴブリン");
  // The parser rejects raw control bytes inside strings, so getting the escape byte back here
  // shows that the JSON output wrote it in escaped form.
  EXPECT_EQ(j[1]["name"], "悪い\x1B[2J名");
}

TEST_F(LibraryCommandsTest, ListFailures) {
  auto r = runBestiaron({"list", "2", "--data-dir", dir()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // The message names the folder looked in and how to choose another (the
  // program run from its build folder has no installed files to look in).
  const std::string notFound =
      "ファイルが見つかりません(ERR=53) (no such file in " + dir() +
      "; give the folder that holds it with --data-dir DIR, or set BESTIARON_DATA_DIR=DIR)\n";
  // With --data-dir the message starts with the full path; run inside the folder, as below, it
  // starts with the bare file name.
  EXPECT_EQ(r.err, dir() + "/ZX_2.ZXM: " + notFound);
  r = runBestiaron({"list", "2"}, dir_.path());
  EXPECT_EQ(r.err, "ZX_2.ZXM: ファイルが見つかりません(ERR=53) (no such file in " + dir() +
                       " (the current folder); give the folder that holds it with --data-dir "
                       "DIR, or set BESTIARON_DATA_DIR=DIR)\n");

  testing::writeBytes(dir_.file("ZX_3.ZXM"), "nam:\r\n");
  r = runBestiaron({"list", "3", "--data-dir", dir()});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("/ZX_3.ZXM:1: ファイルの終わりに達しました(ERR=62) ("));

  // Status 2 is for a command line that cannot be accepted, 1 for a file that cannot be read. The
  // first list is spelled out because the loop deduces its element type from it; bare braces give
  // nothing to deduce.
  for (std::vector<std::string> args : {std::vector<std::string>{"list", "4"},
                                        {"list"},
                                        {"list", "1", "--format", "xml"},
                                        {"list", "x"},
                                        {"nosuchcommand"}}) {
    r = runBestiaron(args, dir_.path());
    EXPECT_EQ(r.status, 2) << args.back();
  }
}

TEST_F(LibraryCommandsTest, CheckReportsEachProblem) {
  auto r = runBestiaron({"check", "--data-dir", dir()});  // ZX_1 to ZX_3 of the data dir
  EXPECT_EQ(r.status, 1);
  // In Shift-JIS each kanji takes two bytes, so "6 (飛行)" is 3 + 4 + 1 = 8 bytes and the first 3
  // are "6 (".
  const std::string cutMovement =
      ": warning: movement 2 \"6 (飛行)\" is 8 bytes, more than the 3 the sheet has room for: it "
      "shows \"6 (\"";
  EXPECT_EQ(r.out, dir() + "/ZX_1.ZXM:12" + cutMovement + " [ゴブリン]\n" + dir() +
                       "/ZX_1.ZXM:35: このクリーチャーファイルは異常です。 [悪い?[2J名] " +
                       "(expected the key line \"abi:\", found \"nam:\")\n" + dir() +
                       "/ZX_1.ZXM:46" + cutMovement + " [x]\n" + dir() +
                       "/ZX_2.ZXM: ファイルが見つかりません(ERR=53) (no such file in " + dir() +
                       "; give the folder that holds it with --data-dir DIR, or set "
                       "BESTIARON_DATA_DIR=DIR)\n" +
                       dir() + "/ZX_3.ZXM: ファイルが見つかりません(ERR=53) (no such file in " +
                       dir() +
                       "; give the folder that holds it with --data-dir DIR, or set "
                       "BESTIARON_DATA_DIR=DIR)\n" +
                       "3 files, 3 creatures: 3 faults, 2 warnings\n");

  auto record = sampleRecord("x");
  *std::find(record.begin(), record.end(), "mov:") = "mov: ";
  testing::writeBytes(dir_.file("bad.zxm"), sjisLines(record));
  auto good = sampleRecord("y");
  // Both values fit the 3 bytes of room, which keeps this file free of the sample's warning.
  testing::setValues(good, "mov:", {"3,6"});
  testing::writeBytes(dir_.file("good.zxm"), sjisLines(good));
  // Files named as arguments replace the three of the data folder, and a file without problems
  // adds only to the totals.
  r = runBestiaron({"check", "good.zxm", "bad.zxm"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "bad.zxm:11: このクリーチャーファイルは異常です。 [x] (expected the key line "
            "\"mov:\", found \"mov: \"; a key line holds its four bytes and nothing else, not "
            "even blanks)\n2 files, 2 creatures: 1 fault, no warnings\n");

  r = runBestiaron({"check", "good.zxm"}, dir_.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1 file, 1 creature: no faults, no warnings\n");
}

// Only fragments are matched, so the help can be reworded as long as these stay in it.
TEST_F(LibraryCommandsTest, HelpExplainsTheCommands) {
  auto r = runBestiaron({"list", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("--data-dir"));
  EXPECT_THAT(r.out, HasSubstr("Exit status"));
  r = runBestiaron({"check", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("LF"));
}

}  // namespace
}  // namespace bestiaron
