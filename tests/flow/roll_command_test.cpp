// `bestiaron roll` through the real executable: the JSON lines, the seed,
// the continuing sequence, and the exit statuses of bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/creature_fixture.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::joined;
using testing::runBestiaron;
using testing::sampleRecord;
using testing::sjisLines;
using Json = nlohmann::json;

// Runs `roll` as a separate process against a folder made for each test, and judges it only by
// exit status, standard output and standard error. SetUp writes a file of two creatures for
// category 1; tests needing another category write their own beside it. roll() puts the command
// and the folder ahead of a test's arguments, and lines() turns its JSON output into one object
// per line for the checks.
class RollCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeBytes(dir_.file("ZX_1.ZXM"),
                        sjisLines(joined({sampleRecord("ゴブリン"), sampleRecord("小鬼")})));
  }
  testing::RunResult roll(std::vector<std::string> args) {
    args.insert(args.begin(), {"roll", "--data-dir", dir_.path().string()});
    return runBestiaron(args);
  }
  // A line that is not JSON makes the parse throw, which fails the test; empty output gives an
  // empty vector, so callers check the size before indexing.
  static std::vector<Json> lines(const std::string& out) {
    std::vector<Json> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(Json::parse(line));
    return result;
  }
  testing::TempDir dir_;
};

TEST_F(RollCommandTest, LinesOfOneSequence) {
  // 4294967295 is 2^32 - 1, the largest seed taken; UsageErrorsAndBadFiles has the next number
  // refused.
  const auto r = roll({"1", "2", "--seed", "4294967295", "--count", "300", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<Json> all = lines(r.out);
  ASSERT_EQ(all.size(), 300u);
  const char* const names[] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Json& j = all[k];
    EXPECT_EQ(j["seed"], 4294967295u);
    EXPECT_EQ(j["index"], k + 1);
    EXPECT_EQ(j["category"], 1);
    EXPECT_EQ(j["id"], 2);
    EXPECT_EQ(j["name"], "小鬼");
    // The record's dice: characteristic c is (c + 1)D6 + c.
    for (int c = 0; c < 7; ++c) {
      // The printed characteristic already includes the chaos bonus, so it is taken off to leave
      // the bare dice. For SIZ, c = 2, that is 3D6 + 2, from 5 to 20: 2 * 2 + 1 and 7 * 2 + 6.
      const double rolled = j["characteristics"][names[c]].get<double>() -
                            j["chaos"]["bonus"][names[c]].get<double>();
      EXPECT_GE(rolled, 2 * c + 1) << names[c];
      EXPECT_LE(rolled, 7 * c + 6) << names[c];
    }
    EXPECT_EQ(j["move"], Json::parse(R"j(["3","6 (飛行)"])j"));
    ASSERT_EQ(j["hitLocations"].size(), 7u);
    // Within this loop r is the location's index and hides the run's result. The armour is r + 1
    // plus one chaos bonus shared by all seven locations: with a bonus of 3, the first has 4.
    for (int r = 0; r < 7; ++r)
      EXPECT_EQ(j["hitLocations"][r]["armour"], r + 1 + j["chaos"]["bonus"]["armour"].get<int>());
    EXPECT_EQ(j["weapons"][0]["name"], "棍棒, 大");
    EXPECT_EQ(j["weapons"][1]["parry"], 0);
    EXPECT_EQ(j["weapons"][1]["strikeRank"], j["dexStrikeRank"]);
    EXPECT_EQ(j["skills"][1]["name"], "捜索");
    const std::size_t chaosLines = j["chaos"]["lines"].size();
    EXPECT_TRUE(chaosLines == 1 || chaosLines == 2);
    // Leading, doubled and trailing spaces and the comma must all survive, so the text is compared
    // whole.
    EXPECT_EQ(j["description"][1], "  二行目, 読点も  空白も残る ");
  }
  // The same seed gives the same lines; the first of many is the single one.
  EXPECT_EQ(roll({"1", "2", "--seed", "4294967295", "--count", "300", "--format", "json"}).out,
            r.out);
  const auto one = roll({"1", "2", "--seed", "4294967295", "--format", "json"});
  // The + 1 keeps the newline, since the single roll's output ends with one too.
  EXPECT_EQ(one.out, r.out.substr(0, r.out.find('\n') + 1));
  EXPECT_NE(roll({"1", "2", "--seed", "0", "--count", "300", "--format", "json"}).out, r.out);
}

TEST_F(RollCommandTest, WithoutASeedEachRunTakesAFreshOneAndNamesIt) {
  // Runs within the same second roll other individuals; each names its seed
  // on standard error, and that seed rolls the same output again.
  std::set<std::int64_t> seeds;
  for (int run = 0; run < 3; ++run) {
    const auto r = roll({"1", "1", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<Json> all = lines(r.out);
    ASSERT_EQ(all.size(), 1u);
    const std::int64_t seed = all[0]["seed"].get<std::int64_t>();
    seeds.insert(seed);
    const std::string s = std::to_string(seed);
    // The whole of standard error is compared, so any further message would fail here.
    EXPECT_EQ(r.err, "roll: seed " + s + " (--seed " + s + " rolls the same again)\n");
    if (run == 0) {
      const auto again = roll({"1", "1", "--format", "json", "--seed", s});
      EXPECT_EQ(again.out, r.out);
      EXPECT_EQ(again.err, "");
    }
  }
  // The set drops duplicates, so three entries mean that no two runs shared a seed.
  EXPECT_EQ(seeds.size(), 3u);
}

TEST_F(RollCommandTest, TextsThatDoNotDecode) {
  auto record = sampleRecord("x");
  // ASCII placeholders stand in while the record is encoded; the broken bytes are put in
  // afterwards, directly into the encoded file. Each search takes the first match, so a
  // placeholder must not occur earlier in the record.
  testing::setValues(record, "nam:", {"bad"});
  testing::setValues(record, "dat:", {"1", "end"});
  std::string bytes = sjisLines(record);
  // 0x82 opens a two-byte Shift-JIS character, but 0x01 cannot be its second byte.
  bytes.replace(bytes.find("bad"), 3, "b\x82\x01");
  // 0xFD is not a lead byte in Shift-JIS, so it fails alone.
  bytes.replace(bytes.find("end"), 3, "e\xFD");
  testing::writeBytes(dir_.file("ZX_3.ZXM"), bytes);
  const auto r = roll({"3", "1", "--seed", "1", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j = Json::parse(r.out);
  // EF BF BD is U+FFFD in UTF-8; offset 1 puts it directly after the intact "b".
  EXPECT_EQ(j["name"].get<std::string>().find("\xEF\xBF\xBD"), 1u) << j["name"];
  EXPECT_EQ(j["description"][0], "e\xEF\xBF\xBD");
}

TEST_F(RollCommandTest, UsageErrorsAndBadFiles) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"0", "1"},
                                             {"4", "1"},
                                             {"1", "0"},
                                             {"1", "3"},
                                             {"1", "100"},
                                             {"1", "1", "--count", "0"},
                                             {"1", "1", "--count", "-2"},
                                             {"1", "1", "--seed", "-1"},
                                             {"1", "1", "--seed", "4294967296"},
                                             {"1", "1", "--seed", "x"},
                                             {"1", "1", "--format", "xml"},
                                             {"1"}}) {
    // Each of these is a usage error, status 2, with nothing on standard output. A creature number
    // past the end of the file, such as 3 of 2, counts as one too.
    const auto r = roll(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
  EXPECT_THAT(roll({"1", "3"}).err, HasSubstr("no creature 3 in"));
  EXPECT_THAT(roll({"1", "3"}).err, HasSubstr("which holds 2 creatures"));

  // Category 2 is valid but has no file yet, which gives status 1 rather than 2. This must run
  // before ZX_2.ZXM is written below.
  auto r = roll({"2", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("ファイルが見つかりません(ERR=53)"));

  auto record = sampleRecord("壊れた");
  *std::find(record.begin(), record.end(), "typ:") = "typ: ";
  // One space after "typ:" is enough for the file to be refused as abnormal, before anything is
  // printed.
  testing::writeBytes(dir_.file("ZX_2.ZXM"), sjisLines(record));
  r = roll({"2", "1", "--seed", "3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("このクリーチャーファイルは異常です。"));
}

}  // namespace
}  // namespace bestiaron
