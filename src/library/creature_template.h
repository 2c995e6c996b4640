// The one creature template in memory: what a creature file's record says of
// one kind of creature. Filled only by the loader; read by generation and the
// sheet. Tables are 0-based here; row r of the rules is index r - 1.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bestiaron {

inline constexpr int kMaxLocations = 12;
inline constexpr int kMaxWeapons = 7;
inline constexpr int kMaxSkills = 10;
inline constexpr int kMaxNotes = 25;
inline constexpr int kCharacteristics = 7;

// The characteristics in their order: the index of each in every table of
// seven (the template's dice, an individual's values, kCharacteristicNames).
enum Characteristic : int { kStr, kCon, kSiz, kInt, kPow, kDex, kApp };

// The characteristics in their order, by their short names.
inline constexpr std::array<const char*, kCharacteristics> kCharacteristicNames = {
    "STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};

// What each chaos bonus raises, by its index: [0] the armour ("AP"), [1] to
// [7] the characteristics.
inline constexpr std::array<std::string_view, kCharacteristics + 1> kChaosBonusNames = [] {
  std::array<std::string_view, kCharacteristics + 1> names{"AP"};
  for (int k = 0; k < kCharacteristics; ++k)
    names[static_cast<std::size_t>(k + 1)] = kCharacteristicNames[static_cast<std::size_t>(k)];
  return names;
}();

struct WeaponRow {
  std::string weaponName;      // Shift-JIS
  std::string weaponDamage;    // Shift-JIS, shown unchanged, never evaluated
  float weaponAttack = 0;      // -1: no attack, shown 0
  float weaponParry = 0;       // -1: no parry, shown 0
  float weaponArmour = 0;      // -1: none, shown 0
  float weaponStrikeRank = 0;  // -1 DEX SR, -2 SR 10, -3 SR 0, else + base SR
};

struct SkillRow {
  float skillNumber = 0;  // 1 to 35, index into skillName
  float skillPercent = 0;
};

struct CreatureTemplate {
  // [characteristic STR..APP][dice, sides, addend, multiplier]
  std::array<std::array<float, 4>, kCharacteristics> abilityDice{};
  std::array<std::string, 2> moveText;
  float bodyType = 0;  // 1 to 27
  float locationCount = 0;
  std::array<float, kMaxLocations> locationArmour{};
  float weaponCount = 0;
  std::array<WeaponRow, kMaxWeapons> weapons{};
  float skillCount = 0;
  std::array<SkillRow, kMaxSkills> skills{};
  float noteCount = 0;
  std::array<std::string, kMaxNotes> noteLine;
};

}  // namespace bestiaron
