// `bestiaron roll --explain` through the real executable: the explanation
// after each sheet and before the page break, the same sheets as without
// it, the "explain" member last in each JSON line, every individual of an
// encounter explained, the rosters as they are without it, and a creature
// file's control bytes kept from the terminal.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/creature_fixture.h"

namespace bestiaron {
namespace {

using Json = nlohmann::ordered_json;

class RollExplainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto record = testing::sampleRecord("岩の巨人");
    testing::writeBytes(dir_.file("ZX_2.ZXM"), testing::sjisLines(record));
  }
  testing::RunResult roll(std::vector<std::string> args) {
    args.insert(args.begin(), {"roll", "2", "1", "--data-dir", dir_.path().string()});
    return testing::runBestiaron(args);
  }
  testing::TempDir dir_;
};

// The pages of a roll's text, split at the form-feed lines.
std::vector<std::string> pagesOf(const std::string& out) {
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t at; (at = out.find("\f\n", start)) != std::string::npos; start = at + 2)
    pages.push_back(out.substr(start, at - start));
  pages.push_back(out.substr(start));
  return pages;
}

TEST_F(RollExplainTest, EachSheetIsFollowedByItsExplanation) {
  const auto plain = roll({"--seed", "31", "--count", "5"});
  const auto explained = roll({"--seed", "31", "--count", "5", "--explain"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(explained.status, 0) << explained.err;
  EXPECT_EQ(explained.err, "");
  const std::vector<std::string> sheets = pagesOf(plain.out);
  const std::vector<std::string> pages = pagesOf(explained.out);
  ASSERT_EQ(sheets.size(), 5u);
  ASSERT_EQ(pages.size(), 5u);
  for (std::size_t k = 0; k < pages.size(); ++k) {
    // The sheet as it is, an empty line, then the explanation.
    ASSERT_EQ(pages[k].compare(0, sheets[k].size(), sheets[k]), 0) << pages[k];
    const std::string rest = pages[k].substr(sheets[k].size());
    EXPECT_EQ(rest.rfind("\n【数値の内訳】\n混沌の諸相：\n  1D100 = ", 0), 0u) << rest;
    EXPECT_NE(rest.find("\nＨＰ．  (ＣＯＮ "), std::string::npos) << rest;
    EXPECT_NE(rest.find("\n武器：\n"), std::string::npos) << rest;
    EXPECT_EQ(rest.back(), '\n');
  }
}

TEST_F(RollExplainTest, JsonLinesGetOneMoreMemberAtTheirEnd) {
  const auto plain = roll({"--seed", "31", "--count", "20", "--format", "json"});
  const auto explained = roll({"--seed", "31", "--count", "20", "--format", "json", "--explain"});
  ASSERT_EQ(explained.status, 0) << explained.err;
  std::istringstream a(plain.out), b(explained.out);
  int lines = 0;
  for (std::string p, e; std::getline(a, p) && std::getline(b, e); ++lines) {
    Json j = Json::parse(e);
    ASSERT_EQ(j.back(), j["explain"]) << "the last member";
    EXPECT_EQ(j["explain"]["characteristics"]["STR"]["faces"].size(), 1u);
    j.erase("explain");
    EXPECT_EQ(j, Json::parse(p));
  }
  EXPECT_EQ(lines, 20);
}

// An encounter of two kinds from the bundled files, with and without the
// chaos roll: every individual explained, in its own kind.
TEST(RollExplainEncounter, EveryIndividualOfEveryKindIsExplained) {
  const std::string data = std::string(BESTIARON_SOURCE_DIR) + "/data";
  for (const char* chaos : {"on", "off"}) {
    SCOPED_TRACE(std::string("--chaos ") + chaos);
    const std::vector<std::string> args = {"roll",       "1:1x2", "3:5",     "--seed", "20240",
                                           "--data-dir", data,    "--chaos", chaos};
    auto with = [&args](std::vector<std::string> more) {
      more.insert(more.begin(), args.begin(), args.end());
      return testing::runBestiaron(more);
    };
    const auto plain = with({"--format", "json"});
    const auto json = with({"--format", "json", "--explain"});
    ASSERT_EQ(json.status, 0) << json.err;
    std::istringstream a(plain.out), b(json.out);
    std::vector<std::pair<int, int>> kinds;
    for (std::string p, e; std::getline(a, p) && std::getline(b, e);) {
      Json j = Json::parse(e);
      ASSERT_EQ(j.back(), j["explain"]) << "the last member";
      kinds.push_back({j["kind"], j["kindIndex"]});
      EXPECT_EQ(j["explain"]["chaos"].empty(), std::string(chaos) == "off");
      EXPECT_EQ(j["explain"]["hitLocations"].size(), j["hitLocations"].size());
      j.erase("explain");
      EXPECT_EQ(j, Json::parse(p));
    }
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}}));

    const auto sheets = with({"--explain"});
    ASSERT_EQ(sheets.status, 0) << sheets.err;
    const std::vector<std::string> pages = pagesOf(sheets.out);
    ASSERT_EQ(pages.size(), 3u);
    for (const std::string& page : pages) {
      const std::size_t at = page.find("\n【数値の内訳】\n混沌の諸相：\n");
      ASSERT_NE(at, std::string::npos) << page;
      const std::string next = page.substr(at).substr(page.substr(at).find("：\n") + 4, 20);
      EXPECT_EQ(next.rfind(std::string(chaos) == "off" ? "  振らない" : "  1D100 = ", 0), 0u)
          << next;
    }

    // The rosters and the printable page have no place for it.
    for (const char* format : {"table", "markdown", "csv", "html"}) {
      const auto roster = with({"--format", format});
      const auto explained = with({"--format", format, "--explain"});
      ASSERT_EQ(explained.status, 0) << explained.err;
      EXPECT_EQ(explained.out, roster.out) << format;
    }
  }
}

TEST_F(RollExplainTest, ControlBytesOfTheFileNeverReachTheTerminal) {
  auto record = testing::sampleRecord("name");
  testing::setValues(record, "ar2:", {"A\x1b[31mB,1d6,30,20,2,1", "C\x07,1d4,25,-1,-1,-1"});
  testing::writeBytes(dir_.file("ZX_2.ZXM"), testing::sjisLines(record));
  const auto r = roll({"--seed", "1", "--explain"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string explanation = r.out.substr(r.out.find("【数値の内訳】"));
  EXPECT_EQ(explanation.find_first_of("\x1b\x07"), std::string::npos);
  EXPECT_NE(explanation.find("  A?[31mB  1d6\n"), std::string::npos) << explanation;
}

}  // namespace
}  // namespace bestiaron
