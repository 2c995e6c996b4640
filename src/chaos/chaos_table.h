// The chaos feature table as constant data: 45 rows whose ranges cover 1 to
// 100 once, in ascending order.
#pragma once

#include <array>

namespace bestiaron {

enum class ChaosEffect {
  Bonus,      // raises chaosBonus[bonusIndex]
  Text,       // a line of text only
  Doubling,   // 87-88: states the doubling, then one nested roll
  RollTwice,  // 96-100: two nested rolls, no text of its own
};

// A rolled value of a row: scale x (count D sides).
struct ChaosDice {
  int count = 0;
  int sides = 0;
  int scale = 1;
};

// Where a rolled value goes into the text: value `roll` (0 or 1) in a field
// of `width` full-width characters; roll -1 marks no number.
struct ChaosSlot {
  int roll = -1;
  int width = 0;
};

struct ChaosRow {
  int low;
  int high;
  ChaosEffect effect;
  int bonusIndex;  // Bonus rows: 0 armour, 1 to 7 STR..APP
  int fixedBonus;  // Bonus rows without dice: the raise itself
  int rollCount;   // rolled values, in this order
  std::array<ChaosDice, 2> dice;
  // The text is piece[0] + slot[0] + piece[1] + slot[1] + piece[2]; pieces
  // are UTF-8 and converted once.
  std::array<const char*, 3> piece;
  std::array<ChaosSlot, 2> slot;
};

inline constexpr int kChaosRows = 45;

const std::array<ChaosRow, kChaosRows>& chaosTable();

}  // namespace bestiaron
