// Every creature of a fixed library, rolled through the real executable, gives
// the same individuals as when the digests were recorded: the text sheets byte
// for byte, and the JSON lines value for value over the members they had then
// (members added later are left out of the digest, and Japanese may be written
// as UTF-8 or as \u escapes). The library is a frozen copy of the bundled
// creature files and a file of edge templates (fractional, negative and zero
// dice, 10000 dice, values beyond the sheet's tables), kept under
// tests/fixtures/outputs so that growing the bundled files changes nothing
// here. BESTIARON_UPDATE_GOLDEN=1 records the digests anew.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/creature_fixture.h"
#include "support/golden.h"

namespace bestiaron {
namespace {

using Json = nlohmann::ordered_json;

const std::filesystem::path kFixtures =
    std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs";

// The members of a JSON line when the digests were first recorded.
const char* const kJsonMembers[] = {
    "seed",      "index",           "category",          "id",
    "name",      "characteristics", "magicPoints",       "fatiguePoints",
    "hitPoints", "dexStrikeRank",   "baseStrikeRank",    "damageBonus",
    "move",      "hitLocations",    "categoryModifiers", "skills",
    "weapons",   "chaos",           "description"};

// 64-bit FNV-1a: enough to tell any change of the bytes.
std::string digest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3u;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The lines reduced to the recorded members, each dumped in one fixed way.
std::string canonicalJson(const std::string& out) {
  std::string all;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const Json j = Json::parse(line);
    Json kept = Json::object();
    for (const char* member : kJsonMembers)
      if (j.contains(member)) kept[member] = j[member];
    all += kept.dump();
    all += '\n';
  }
  return all;
}

int creatureCount(const std::filesystem::path& dir, int category) {
  const auto r =
      testing::runBestiaron({"list", std::to_string(category), "--data-dir", dir.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  int count = 0;
  for (char c : r.out) count += c == '\n';
  return count;
}

struct Library {
  const char* name;
  int category;
};

class OutputsUnchanged : public ::testing::TestWithParam<Library> {};

TEST_P(OutputsUnchanged, EveryCreatureRollsTheRecordedIndividuals) {
  const Library lib = GetParam();
  const std::filesystem::path dir = kFixtures / lib.name;
  const int category = lib.category;
  const int count = creatureCount(dir, category);
  ASSERT_GT(count, 0);
  std::string table;
  for (int id = 1; id <= count; ++id) {
    const std::string seed = std::to_string(category * 1000 + id * 7919);
    const std::string skip = std::to_string(id % 3 == 0 ? 0 : id * 37);
    const std::vector<std::string> common = {"roll",
                                             std::to_string(category),
                                             std::to_string(id),
                                             "--data-dir",
                                             dir.string(),
                                             "--seed",
                                             seed,
                                             "--skip",
                                             skip};
    auto sheetArgs = common;
    sheetArgs.insert(sheetArgs.end(), {"--count", "4", "--format", "sheet"});
    const auto sheets = testing::runBestiaron(sheetArgs);
    ASSERT_EQ(sheets.status, 0) << sheets.err;
    auto jsonArgs = common;
    jsonArgs.insert(jsonArgs.end(), {"--count", "300", "--format", "json"});
    const auto json = testing::runBestiaron(jsonArgs);
    ASSERT_EQ(json.status, 0) << json.err;
    table += std::to_string(id) + " seed " + seed + " skip " + skip + " sheet " +
             digest(sheets.out) + " json " + digest(canonicalJson(json.out)) + "\n";
  }
  test_support::expectGolden("outputs/" + std::string(lib.name) + "_" + std::to_string(category),
                             table);
}

INSTANTIATE_TEST_SUITE_P(Libraries, OutputsUnchanged,
                         ::testing::Values(Library{"bundled", 1}, Library{"bundled", 2},
                                           Library{"bundled", 3}, Library{"edge", 1}),
                         [](const auto& info) {
                           return std::string(info.param.name) +
                                  std::to_string(info.param.category);
                         });

}  // namespace
}  // namespace bestiaron
