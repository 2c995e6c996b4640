// The rules that do not vary by creature: labels, skill names and
// categories, the 27 hit-location tables. Shift-JIS texts, indexed as the rules index them; made
// once from the typed constants of builtin_data.h.
#pragma once

#include <array>
#include <string>

namespace bestiaron {

inline constexpr int kBodyTypes = 27;
inline constexpr int kMaxBodyRows = 12;
inline constexpr int kSkills = 35;
inline constexpr int kSkillCategories = 7;

// A d20 range, both ends included: "01-04" is {1, 4}, "12" is {12, 12}.
struct D20Range {
  int from = 0;
  int to = 0;
};

struct HitLocationRow {
  std::string name;        // field of 6
  std::string melee;       // d20 range, "01-04" or "12"
  std::string missile;     // d20 range
  std::string shareClass;  // one digit 1 to 4, as text
  D20Range meleeRange;     // the same ranges as numbers
  D20Range missileRange;
};

struct BuiltInTables {
  std::array<std::string, 14> charLabel;         // 0 to 13
  std::array<std::string, 36> skillName;         // 1 to 35, [0] empty
  std::array<std::string, 8> skillCategoryName;  // 1 to 7, [0] empty
  // [table 1..27][row 1..12]; [0] unused, rows beyond a table are empty.
  std::array<std::array<HitLocationRow, kMaxBodyRows + 1>, kBodyTypes + 1> hitLocation;

  // Rows of table t (1 to 27). Used by the loader's checks only; every other
  // reader uses the template's locationCount.
  int rowCount(int t) const;
};

BuiltInTables loadBuiltInTables();

// The same tables made once for the process and never changed: for code
// that runs a command many times (the web server), where making them is a
// third of a roll of one individual.
const BuiltInTables& sharedBuiltInTables();

}  // namespace bestiaron
