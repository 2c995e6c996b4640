// Every creature of the bundled files data/ZX_1.ZXM to ZX_3.ZXM, loaded once
// for the tests that look at the library as a whole.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "library/creature_template.h"

namespace bestiaron::testing {

struct BundledCreature {
  int category = 0;  // 1 to 3
  int id = 0;        // place in its file, from 1
  std::string name;  // Shift-JIS
  CreatureTemplate tmpl;
};

struct BundledLibrary {
  std::vector<BundledCreature> creatures;  // file by file, in file order
  std::array<int, 4> count{};              // creatures found per category, [0] unused
  std::vector<std::string> loadErrors;     // "ZX_n.ZXM:LINE: name: detail", UTF-8
};

std::filesystem::path bundledDataDir();

// A record that fails to load is left out of `creatures` and named in `loadErrors`.
const BundledLibrary& bundledLibrary();

// "category-id name" in UTF-8, for failure messages.
std::string who(const BundledCreature& c);

}  // namespace bestiaron::testing
