// The creature list: names and record positions of the last scanned file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bestiaron {

inline constexpr int kMaxCreatures = 99;

struct CreatureList {
  std::array<std::string, kMaxCreatures> creatureName;  // Shift-JIS, [0] is creature 1
  // Byte position (from 0) of the first byte after each name line.
  std::array<std::uint64_t, kMaxCreatures> creatureOffset{};
  // Line number (from 1) of the line at creatureOffset, for messages.
  std::array<std::uint32_t, kMaxCreatures> creatureLine{};
  float nextNameSlot = 1;
  std::string creatureFileName;  // path of the file scanned last

  int count() const { return static_cast<int>(nextNameSlot) - 1; }
};

}  // namespace bestiaron
