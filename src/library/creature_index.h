// The index of a creature file: the names and record positions its header
// scan found, at most 99. A value: the scan returns it, the session keeps the
// one of the category last read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bestiaron {

inline constexpr int kMaxCreatures = 99;
// Creatures on one page of the interactive list (ui/creature_list); check
// counts pages with it when it says where a creature stands.
inline constexpr int kListPageSize = 7;

struct CreatureEntry {
  std::string creatureName;  // Shift-JIS
  // Byte position (from 0) of the first byte after the name line, where the
  // record's values begin, and the line number (from 1) of that line.
  std::uint64_t creatureOffset = 0;
  std::uint32_t line = 0;
};

struct CreatureIndex {
  std::string creatureFileName;  // the name of the source scanned
  std::vector<CreatureEntry> entries;

  int count() const { return static_cast<int>(entries.size()); }
  // Creature n, from 1.
  const CreatureEntry& entry(int n) const { return entries.at(static_cast<std::size_t>(n - 1)); }
  const std::string& creatureName(int n) const { return entry(n).creatureName; }
};

}  // namespace bestiaron
