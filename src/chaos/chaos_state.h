// What the chaos roll leaves for generation and the sheet.
#pragma once

#include <array>
#include <string>

namespace bestiaron {

struct ChaosState {
  std::string chaosText1;  // Shift-JIS
  std::string chaosText2;  // Shift-JIS; meaningful only while chaosTwoLines is 1
  float chaosTwoLines = 0;
  // [0] armour of every location, [1..7] STR, CON, SIZ, INT, POW, DEX, APP
  std::array<float, 8> chaosBonus{};
};

}  // namespace bestiaron
