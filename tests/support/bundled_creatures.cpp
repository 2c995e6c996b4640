// Loads the bundled creature files for the library-wide tests.
#include "support/bundled_creatures.h"

#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/sjis.h"

namespace bestiaron::testing {
namespace {

// Builds the library in one go and then shares it: each of the three files is scanned for its
// headers, and one template is loaded for each id found. bundledLibrary keeps the result in a
// static, so the files are read on the first call only. count comes from the scan, so records that
// later fail to load are still in it.
BundledLibrary load() {
  const BuiltInTables tables = loadBuiltInTables();
  BundledLibrary library;
  for (int category = 1; category <= 3; ++category) {
    CreatureList list;
    scanCreatureHeaders(list, category, bundledDataDir());
    library.count[category] = list.count();
    for (int id = 1; id <= list.count(); ++id) {
      // Ids start at 1 but creatureName is indexed from 0.
      BundledCreature c{category, id, list.creatureName[id - 1], {}};
      try {
        loadCreatureTemplate(list, id, tables, c.tmpl);
      } catch (const CreatureFileError& e) {
        library.loadErrors.push_back(e.file() + ":" + std::to_string(e.line()) + ": " +
                                     sjis::toUtf8(c.name) + ": " + e.detail());
        continue;
      }
      library.creatures.push_back(std::move(c));
    }
  }
  return library;
}

}  // namespace

std::filesystem::path bundledDataDir() {
  return std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";
}

const BundledLibrary& bundledLibrary() {
  static const BundledLibrary library = load();
  return library;
}

std::string who(const BundledCreature& c) {
  return std::to_string(c.category) + "-" + std::to_string(c.id) + " " + sjis::toUtf8(c.name);
}

}  // namespace bestiaron::testing
