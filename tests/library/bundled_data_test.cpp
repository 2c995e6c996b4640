// The bundled creature files: each committed ZX_n.ZXM is exactly what its
// source encodes to (and the fuzz corpus holds copies of it), every record
// loads and fits the sheet, each file leaves room for a user's creatures,
// names are unique and every body type is used more than once.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "library/builtin_tables.h"
#include "library/creature_source.h"
#include "support/bundled_creatures.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

using testing::BundledCreature;
using testing::bundledDataDir;
using testing::bundledLibrary;
using testing::readFile;
using testing::who;

std::string zxm(int category) { return "ZX_" + std::to_string(category) + ".ZXM"; }

TEST(BundledData, EachFileIsTheEncodingOfItsSource) {
  for (int category = 1; category <= 3; ++category) {
    const auto source = bundledDataDir() / "src" / ("ZX_" + std::to_string(category) + ".txt");
    const auto file = bundledDataDir() / zxm(category);
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // Compared whole and not by EXPECT_EQ, which would print 100 kB of bytes.
    EXPECT_TRUE(encodeCreatureSource(readFile(source)) == readFile(file))
        << file << " is stale: run `make data`";
  }
}

// So that `bestiaron decode` of a bundled file gives back its source, and a
// user who decodes one sees what its author wrote.
TEST(BundledData, EachSourceIsTheDecodingOfItsFile) {
  for (int category = 1; category <= 3; ++category) {
    const auto source = bundledDataDir() / "src" / ("ZX_" + std::to_string(category) + ".txt");
    EXPECT_TRUE(decodeCreatureFile(readFile(bundledDataDir() / zxm(category))).text ==
                readFile(source))
        << source << " is not what `bestiaron decode` writes of " << zxm(category);
  }
}

// docs/creatures.md is what `make catalogue` writes of data/ now.
TEST(BundledData, TheCatalogueIsWhatItsGeneratorWritesOfTheFiles) {
  testing::TempDir dir;
  const auto r = testing::runProgram(
      {BESTIARON_CREATURE_CATALOGUE, bundledDataDir().string(), dir.file("creatures.md").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string made = readFile(dir.file("creatures.md"));
  EXPECT_TRUE(made == readFile(std::filesystem::path(BESTIARON_SOURCE_DIR) / "docs/creatures.md"))
      << "docs/creatures.md is stale: run `make catalogue`";
  // One row per creature.
  std::size_t rows = 0;
  for (std::size_t at = made.find("\n| "); at != std::string::npos; at = made.find("\n| ", at + 1))
    ++rows;
  EXPECT_EQ(rows, bundledLibrary().creatures.size() + 3);  // and a head row per category
}

TEST(BundledData, TheFuzzCorpusHoldsCopiesOfTheFiles) {
  const auto corpus = std::filesystem::path(BESTIARON_SOURCE_DIR) / "fuzz" / "corpus";
  for (int category = 1; category <= 3; ++category) {
    const auto copy = corpus / ("bundled_zx_" + std::to_string(category));
    EXPECT_TRUE(readFile(copy) == readFile(bundledDataDir() / zxm(category)))
        << copy << " differs from data/" << zxm(category) << ": copy it again";
  }
}

// About 90 creatures each, so that a user can still add a few to a file that
// holds at most 99.
TEST(BundledData, EachFileLeavesRoomForTheUsersCreatures) {
  for (int category = 1; category <= 3; ++category) {
    EXPECT_GE(bundledLibrary().count[category], 85) << zxm(category);
    EXPECT_LE(bundledLibrary().count[category], 95) << zxm(category);
  }
}

// The sheet gives these texts fixed room; the limits are in bytes.
void expectFitsTheSheet(const BundledCreature& c) {
  const CreatureTemplate& t = c.tmpl;
  EXPECT_LE(c.name.size(), 62u) << who(c);
  for (const auto& move : t.moveText) EXPECT_LE(move.size(), 3u) << who(c);
  for (int i = 0; i < static_cast<int>(t.weaponCount); ++i) {
    EXPECT_LE(t.weapons[i].weaponName.size(), 10u) << who(c);
    EXPECT_LE(t.weapons[i].weaponDamage.size(), 7u) << who(c);
  }
  EXPECT_GE(t.noteCount, 1) << who(c);
  for (int i = 0; i < static_cast<int>(t.noteCount); ++i)
    EXPECT_LE(t.noteLine[i].size(), 72u) << who(c) << " line " << i + 1;
}

TEST(BundledData, EveryRecordLoadsAndFitsTheSheet) {
  const BuiltInTables tables = loadBuiltInTables();
  for (const auto& error : bundledLibrary().loadErrors) ADD_FAILURE() << error;
  for (const auto& c : bundledLibrary().creatures) {
    EXPECT_EQ(c.tmpl.locationCount, tables.rowCount(static_cast<int>(c.tmpl.bodyType))) << who(c);
    expectFitsTheSheet(c);
  }
}

TEST(BundledData, NamesAreUniqueAcrossTheThreeFiles) {
  std::map<std::string, std::string> first;
  for (const auto& c : bundledLibrary().creatures) {
    const auto [it, added] = first.emplace(c.name, who(c));
    EXPECT_TRUE(added) << who(c) << " has the name of " << it->second;
  }
}

TEST(BundledData, EveryBodyTypeIsUsedMoreThanOnce) {
  std::map<int, int> uses;
  for (const auto& c : bundledLibrary().creatures) ++uses[static_cast<int>(c.tmpl.bodyType)];
  for (int body = 1; body <= kBodyTypes; ++body) EXPECT_GE(uses[body], 2) << "body type " << body;
}

}  // namespace
}  // namespace bestiaron
