// `bestiaron stats` as a user runs it: the text within 80 columns with its
// histograms, the JSON shaped like a roll line, the creature given either
// way, and the errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "stats/creature_stats.h"
#include "stats/stats_json.h"
#include "stats/stats_text.h"
#include "support/creature_fixture.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

using Json = nlohmann::ordered_json;
using testing::runBestiaron;

const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";
const std::string kEdge = std::string(BESTIARON_TEST_DIR) + "/fixtures/outputs/edge";

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Columns on a terminal: the Shift-JIS bytes of the line, as the sheet
// counts them (two for a full-width character, one for ASCII and half-width
// katakana).
std::size_t columns(const std::string& utf8) {
  const auto sjis = sjis::fromUtf8(utf8);
  EXPECT_TRUE(sjis) << utf8;
  return sjis ? sjis->size() : 0;
}

void expectWithinEightyColumns(const std::filesystem::path& dir, int category, int id) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureFileBytes listFile(creatureFilePath(dir, category));
  const CreatureIndex list = scanCreatureHeaders(listFile);
  CreatureTemplate tmpl;
  loadCreatureTemplate(listFile, list, id, tables, tmpl);
  const std::string text =
      stats::statsText(stats::creatureStats(tmpl, tables), tmpl, tables,
                       stats::StatsSubject{category, id, list.creatureName(id)});
  for (const std::string& line : linesOf(text))
    EXPECT_LE(columns(line), 80u) << category << ":" << id << " " << line;
}

// The renderer in the process for every creature (the executable prints
// what it returns, as the tests below show).
TEST(StatsCommand, TextFitsEightyColumnsForEveryCreature) {
  for (int category = 1; category <= 3; ++category) {
    const CreatureFileBytes listFile(creatureFilePath(kData, category));
    const CreatureIndex list = scanCreatureHeaders(listFile);
    for (int id = 1; id <= list.count(); ++id) expectWithinEightyColumns(kData, category, id);
  }
  const CreatureFileBytes edgeFile(creatureFilePath(kEdge, 1));
  const CreatureIndex edge = scanCreatureHeaders(edgeFile);
  for (int id = 1; id <= edge.count(); ++id) expectWithinEightyColumns(kEdge, 1, id);
}

TEST(StatsCommand, TextShowsTheTablesAndHistograms) {
  const auto r = runBestiaron({"stats", "1", "1", "--data-dir", kData});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("人間の農夫"), std::string::npos);
  EXPECT_NE(r.out.find("min     max    mean      sd  median      p5     p95"), std::string::npos);
  EXPECT_NE(r.out.find("ダメージボーナス"), std::string::npos);
  EXPECT_NE(r.out.find("２行になる確率"), std::string::npos);
  EXPECT_NE(r.out.find("  96-100   5.00%   0.00%  （２回振る）"), std::string::npos);
  // A histogram of each characteristic and of the hit points: its title,
  // then bars of "#".
  const auto lines = linesOf(r.out);
  int titles = 0;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines[k].rfind("ＳＴＲ", 0) == 0 || lines[k].rfind("ＳＩＺ", 0) == 0 ||
        lines[k].rfind("ＰＯＷ", 0) == 0 || lines[k].rfind("ＡＰＰ", 0) == 0)
      ++titles;
  EXPECT_EQ(titles, 4);  // two charts a row: STR CON, SIZ INT, POW DEX, APP HP
  EXPECT_NE(r.out.find("ＡＰＰ                                  ＨＰ．"), std::string::npos);
  EXPECT_NE(r.out.find("##"), std::string::npos);
}

// The members of a roll line, each replaced as the stats JSON replaces it.
void expectDistribution(const Json& d, const std::string& where) {
  ASSERT_TRUE(d.is_object()) << where;
  for (const char* key : {"min", "max", "mean", "sd", "median", "p5", "p95", "pmf"})
    ASSERT_TRUE(d.contains(key)) << where << " " << key;
  double total = 0, last = -1e300;
  for (const Json& pair : d["pmf"]) {
    EXPECT_GT(pair[0].get<double>(), last) << where;
    last = pair[0].get<double>();
    total += pair[1].get<double>();
  }
  EXPECT_NEAR(total, 1, 1e-9) << where;
  EXPECT_LE(d["min"].get<double>(), d["p5"].get<double>()) << where;
  EXPECT_LE(d["p5"].get<double>(), d["median"].get<double>()) << where;
  EXPECT_LE(d["median"].get<double>(), d["p95"].get<double>()) << where;
  EXPECT_LE(d["p95"].get<double>(), d["max"].get<double>()) << where;
}

TEST(StatsCommand, JsonIsShapedLikeARollLine) {
  const auto roll =
      runBestiaron({"roll", "2", "3", "--data-dir", kData, "--seed", "1", "--format", "json"});
  const auto stats = runBestiaron({"stats", "2:3", "--data-dir", kData, "--format", "json"});
  ASSERT_EQ(stats.status, 0) << stats.err;
  ASSERT_EQ(linesOf(stats.out).size(), 1u);
  const Json line = Json::parse(roll.out);
  const Json s = Json::parse(stats.out);
  // The same members in the same order, without the seed and the numbers in
  // the roll of a rolled individual, and with whether the chaos roll is part
  // of it.
  std::vector<std::string> rollKeys, statsKeys;
  for (const auto& [k, v] : line.items())
    if (k != "seed" && k != "index" && k != "kind" && k != "kindIndex" && k != "chaosRoll")
      rollKeys.push_back(k);
  for (const auto& [k, v] : s.items())
    if (k != "chaosRoll") statsKeys.push_back(k);
  EXPECT_EQ(statsKeys, rollKeys);
  EXPECT_EQ(s["chaosRoll"], true);
  EXPECT_EQ(s["name"], line["name"]);
  for (const auto& [k, v] : s["characteristics"].items()) expectDistribution(v, k);
  for (const char* k :
       {"magicPoints", "fatiguePoints", "hitPoints", "dexStrikeRank", "baseStrikeRank"})
    expectDistribution(s[k], k);
  ASSERT_EQ(s["hitLocations"].size(), line["hitLocations"].size());
  for (std::size_t r = 0; r < s["hitLocations"].size(); ++r) {
    EXPECT_EQ(s["hitLocations"][r]["name"], line["hitLocations"][r]["name"]);
    EXPECT_EQ(s["hitLocations"][r]["meleeRange"], line["hitLocations"][r]["meleeRange"]);
    expectDistribution(s["hitLocations"][r]["armour"], "armour");
    expectDistribution(s["hitLocations"][r]["hitPoints"], "location hp");
  }
  for (const Json& m : s["categoryModifiers"]) expectDistribution(m["value"], "modifier");
  for (const Json& k : s["skills"]) expectDistribution(k["value"], "skill");
  for (const Json& w : s["weapons"])
    for (const char* k : {"strikeRank", "attack", "parry", "armour"}) expectDistribution(w[k], k);
  double bonus = 0;
  for (const auto& [text, p] : s["damageBonus"].items()) bonus += p.get<double>();
  EXPECT_NEAR(bonus, 1, 1e-12);
  // The text of the roll's damage bonus is one of the keys.
  if (line["damageBonus"].is_string()) {
    EXPECT_TRUE(s["damageBonus"].contains(line["damageBonus"].get<std::string>()));
  }
  ASSERT_EQ(s["chaos"]["rows"].size(), 45u);
  EXPECT_EQ(s["chaos"]["rows"][0]["roll"], Json::array({1, 3}));
  EXPECT_EQ(s["chaos"]["rows"][0]["effect"], "POW +1D6");
  EXPECT_NEAR(s["chaos"]["twoLines"].get<double>(), 0.07, 0.001);
  expectDistribution(s["chaos"]["bonus"]["armour"], "chaos armour");
  EXPECT_EQ(s["description"], line["description"]);
}

TEST(StatsCommand, ChaosOffLeavesOutTheRollAndItsBonuses) {
  const auto r =
      runBestiaron({"stats", "1", "1", "--data-dir", kData, "--chaos", "off", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json s = Json::parse(r.out);
  EXPECT_EQ(s["chaosRoll"], false);
  EXPECT_TRUE(s["chaos"].is_null());
  // 3D6 exactly: 3 to 18.
  EXPECT_EQ(s["characteristics"]["APP"]["max"], 18);
  EXPECT_EQ(s["characteristics"]["STR"]["max"], 18);
  const auto text = runBestiaron({"stats", "1", "1", "--data-dir", kData, "--chaos", "off"});
  EXPECT_NE(text.out.find("without the chaos roll"), std::string::npos);
}

TEST(StatsCommand, TheCreatureEitherWayAndTheErrors) {
  const auto spaced = runBestiaron({"stats", "3", "2", "--data-dir", kData});
  const auto joined = runBestiaron({"stats", "3:2", "--data-dir", kData});
  EXPECT_EQ(spaced.status, 0);
  EXPECT_EQ(spaced.out, joined.out);

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"stats", "4", "1", "--data-dir", kData}, 2, "CATEGORY: 4 is not in 1 to 3"},
      {{"stats", "1", "999", "--data-dir", kData}, 2, "ID: 999 is not in 1 to 99"},
      {{"stats", "1", "98", "--data-dir", kData}, 2, "no creature 98"},
      {{"stats", "1:x", "--data-dir", kData}, 2, "CATEGORY ID or CATEGORY:ID"},
      {{"stats", "1", "--data-dir", kData}, 2, "CATEGORY ID or CATEGORY:ID"},
      {{"stats", "1", "1", "--data-dir", kData, "--format", "csv"}, 2, "--format"},
      {{"stats", "1", "1", "--data-dir", kData, "--chaos", "maybe"}, 2, "--chaos"},
      {{"stats", "1", "1", "--data-dir", "/nonexistent"}, 1, "ERR=53"},
  };
  for (const Case& c : cases) {
    const auto r = runBestiaron(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// A creature file's control bytes and DEL reach the JSON escaped, as in a
// roll's JSON line (found by the fuzz target).
TEST(StatsJson, ControlBytesAndDelOfACreatureFileAreEscaped) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {1, 6, 0, 1};
  t.bodyType = 1;
  t.locationCount = 7;
  t.weaponCount = 1;
  t.weapons[0] = {
      "a\x7f"
      "b\x1b",
      "1d6\x7f",
      30,
      -1,
      -1,
      -1};
  const std::string json = stats::statsJson(stats::creatureStats(t, tables), t, tables,
                                            stats::StatsSubject{1, 1,
                                                                "\x7f"
                                                                "x"});
  for (const char c : json)
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << static_cast<int>(c);
  const Json parsed = Json::parse(json);
  EXPECT_EQ(parsed["name"],
            "\x7f"
            "x");
  EXPECT_EQ(parsed["weapons"][0]["damage"], "1d6\x7f");
}

// The distributions' arrays are written beside the JSON library and put in
// its output in place of markers: each holds its distribution's values and
// probabilities to the bit, and a text that reads like a marker stays text.
TEST(StatsJson, EveryPmfHoldsItsDistributionAndMarkerTextStaysText) {
  const BuiltInTables tables = loadBuiltInTables();
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {3, 6, 0, 1};
  t.abilityDice[kPow] = {3, 6, 0, 0.3f};  // values off the whole numbers
  t.bodyType = 1;
  t.locationCount = 7;
  t.weaponCount = 1;
  t.weapons[0] = {"\"-9000000000000000000", "-9000000000000000001", 30, -1, -1, -1};
  const stats::CreatureStats s = stats::creatureStats(t, tables);
  const std::string name = "-9000000000000000002\"";
  const Json parsed = Json::parse(stats::statsJson(s, t, tables, stats::StatsSubject{1, 1, name}));
  EXPECT_EQ(parsed["name"], name);
  EXPECT_EQ(parsed["weapons"][0]["name"], "\"-9000000000000000000");
  EXPECT_EQ(parsed["weapons"][0]["damage"], "-9000000000000000001");
  auto expectPmf = [](const Json& got, const stats::Distribution& d, const std::string& what) {
    ASSERT_TRUE(d.pmf) << what;
    std::size_t k = 0;
    for (std::size_t i = 0; i < d.pmf->size(); ++i) {
      if (!(d.pmf->prob[i] > 0)) continue;
      ASSERT_LT(k, got.size()) << what;
      // A value as the shortest decimal that reads back as its float.
      EXPECT_EQ(static_cast<float>(got[k][0].get<double>()), d.pmf->value[i]) << what;
      EXPECT_EQ(got[k][1].get<double>(), d.pmf->prob[i]) << what;
      ++k;
    }
    EXPECT_EQ(k, got.size()) << what;
  };
  for (int c = 0; c < kCharacteristics; ++c)
    expectPmf(parsed["characteristics"][kCharacteristicNames[c]]["pmf"], s.characteristics[c],
              kCharacteristicNames[c]);
  expectPmf(parsed["hitPoints"]["pmf"], s.hitPoints, "hit points");
  expectPmf(parsed["chaos"]["bonus"]["armour"]["pmf"], s.chaosBonus[0], "armour bonus");
  expectPmf(parsed["weapons"][0]["attack"]["pmf"], s.weapons[0].attack, "attack");
}

}  // namespace
}  // namespace bestiaron
