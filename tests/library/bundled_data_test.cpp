// The bundled creature files: each committed ZX_n.ZXM is exactly what its
// source encodes to, every record loads, and together they use every body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_source.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

const std::filesystem::path kDataDir = std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

TEST(BundledData, EachFileIsTheEncodingOfItsSource) {
  for (int category = 1; category <= 3; ++category) {
    const auto source = kDataDir / "src" / ("ZX_" + std::to_string(category) + ".txt");
    const auto file = kDataDir / ("ZX_" + std::to_string(category) + ".ZXM");
    ASSERT_TRUE(std::filesystem::exists(source)) << source;
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    // Compared whole and not by EXPECT_EQ, which would print 14 kB of bytes.
    EXPECT_TRUE(encodeCreatureSource(readBytes(source)) == readBytes(file))
        << file << " is stale: run `make data`";
  }
}

// The sheet gives these texts fixed room; the limits are in bytes.
void expectFitsTheSheet(const std::string& name, const CreatureTemplate& t) {
  const std::string who = sjis::toUtf8(name);
  EXPECT_LE(name.size(), 62u) << who;
  for (const auto& move : t.moveText) EXPECT_LE(move.size(), 3u) << who;
  for (int i = 0; i < static_cast<int>(t.weaponCount); ++i) {
    EXPECT_LE(t.weapons[i].weaponName.size(), 10u) << who;
    EXPECT_LE(t.weapons[i].weaponDamage.size(), 7u) << who;
  }
  EXPECT_GE(t.noteCount, 1) << who;
  for (int i = 0; i < static_cast<int>(t.noteCount); ++i)
    EXPECT_LE(t.noteLine[i].size(), 72u) << who << " line " << i + 1;
}

TEST(BundledData, EveryRecordLoadsAndEveryBodyTypeIsUsed) {
  const BuiltInTables tables = loadBuiltInTables();
  std::set<int> bodyTypes;
  for (int category = 1; category <= 3; ++category) {
    const CreatureFileBytes file(creatureFilePath(kDataDir, category));
    const CreatureIndex list = scanCreatureHeaders(file);
    EXPECT_GE(list.count(), 20) << "category " << category;
    std::set<std::string> names;
    for (int i = 1; i <= list.count(); ++i) {
      const std::string& name = list.creatureName(i);
      EXPECT_TRUE(names.insert(name).second) << "twice: " << sjis::toUtf8(name);
      CreatureTemplate t;
      try {
        loadCreatureTemplate(file, list, i, tables, t);
      } catch (const CreatureFileError& e) {
        ADD_FAILURE() << e.file() << ":" << e.line() << ": " << sjis::toUtf8(name) << ": "
                      << e.detail();
        continue;
      }
      const int body = static_cast<int>(t.bodyType);
      EXPECT_EQ(t.locationCount, tables.rowCount(body)) << sjis::toUtf8(name);
      bodyTypes.insert(body);
      expectFitsTheSheet(name, t);
    }
  }
  EXPECT_EQ(bodyTypes.size(), static_cast<std::size_t>(kBodyTypes));
}

}  // namespace
}  // namespace bestiaron
