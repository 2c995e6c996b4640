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
  // Where chaosText1 and chaosText2 stand among chaosLines()' lines (-1 for
  // none): a report takes their UTF-8 form from there instead of converting
  // them for every individual.
  int chaosLine1 = -1;
  int chaosLine2 = -1;
};

}  // namespace bestiaron
