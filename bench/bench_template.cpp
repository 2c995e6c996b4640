// The generation benchmarks' template.
#include "bench_template.h"

#include "text/codec.h"

namespace bestiaron::bench {

// Fills one fixed template in code, reading no file. The limit harness repeats its dice, body type
// and skills as constants, so a change to those here needs the same change there.
CreatureTemplate benchTemplate() {
  CreatureTemplate t;
  for (auto& dice : t.abilityDice) dice = {3, 6, 0, 1};
  t.abilityDice[2] = {2, 6, 6, 1};
  t.moveText = {"3", "6"};
  t.bodyType = 1;
  t.locationCount = 7;
  t.locationArmour = {2, 2, 3, 3, 1, 1, 4};
  t.weaponCount = 2;
  t.weapons[0] = {sjis::lit("爪"), "1d6", 30, -1, -1, 2};
  t.weapons[1] = {sjis::lit("牙"), "2d4", 40, 20, 8, -2};
  t.skillCount = 5;
  // Skills 3, 9, 15, 21 and 27.
  for (int i = 0; i < 5; ++i) t.skills[i] = {static_cast<float>(3 + i * 6), 20};
  t.noteCount = 3;
  for (int i = 0; i < 3; ++i)
    t.noteLine[i] = sjis::lit("森に棲む、目立たない獣。夜に動き、昼は木の洞で眠る。");
  return t;
}

}  // namespace bestiaron::bench
