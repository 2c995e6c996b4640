// The seven skill category modifiers, the skill bases and values, and the
// values a weapon line shows.
#include <algorithm>

#include "generation/generate.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

enum Characteristic { kStr, kCon, kSiz, kInt, kPow, kDex, kApp };

// The skill numbers of each category. For 25 to 34 the categories are this
// program's own choice: repair, sleight of hand, hiding objects and playing
// take magic (4), listening, sight, search and tracking take manipulation
// (5), hiding and sneaking take perception (6). No skill takes stealth (7),
// which is shown and used nowhere else; 0 and 35 take none.
struct SkillRange {
  int first;
  int last;
  int category;
};
constexpr SkillRange kSkillRanges[] = {
    {1, 7, 1}, {8, 12, 2}, {13, 24, 3}, {25, 28, 4}, {29, 32, 5}, {33, 34, 6},
};

}  // namespace

float characteristicInfluence(float v, bool primary) {
  if (primary) return v - 10;
  const float secondary = intFloor(v * 0.5f - 4.5f);
  return secondary >= 10 ? 10.0f : secondary;
}

void setSkillValues(const CreatureTemplate& tmpl, GeneratedCreature& creature) {
  // Local copies: the compiler cannot tell the modifiers from the
  // characteristics (both floats of one struct) and would reload them.
  std::array<float, kCharacteristics> primary, secondary;
  for (int k = 0; k < kCharacteristics; ++k) {
    primary[k] = characteristicInfluence(creature.charValue[k], true);
    secondary[k] = characteristicInfluence(creature.charValue[k], false);
  }
  std::array<float, 8> m{};
  m[1] = secondary[kStr] - primary[kSiz] + primary[kDex];
  m[2] = primary[kInt] + secondary[kPow] + secondary[kApp];
  m[3] = primary[kInt];
  m[4] = primary[kInt] + primary[kPow] + secondary[kDex];
  m[5] = primary[kInt] + primary[kDex] + secondary[kStr];
  m[6] = primary[kInt] + secondary[kPow] + secondary[kCon];
  m[7] = primary[kDex] - primary[kSiz] - primary[kPow];
  creature.categoryModifier = m;

  auto& base = creature.skillBase;
  base[0] = 0;
  base[35] = 0;
  for (const SkillRange& range : kSkillRanges)
    std::fill(base.begin() + range.first, base.begin() + range.last + 1, m[range.category]);

  const int skills = std::min(loopCount(tmpl.skillCount), kMaxSkills);
  for (int i = 0; i < skills; ++i) {
    const SkillRow& row = tmpl.skills[i];
    const float number = roundHalfEven(row.skillNumber);
    // The loader keeps skill numbers within 1 to 35; anything else has no base.
    const float skillBase = number >= 0 && number <= 35 ? base[static_cast<int>(number)] : 0;
    creature.skillValue[i] = skillBase + row.skillPercent;
  }
}

WeaponLineValues weaponLineValues(const WeaponRow& weapon, const GeneratedCreature& creature) {
  const float a = weapon.weaponAttack;
  const float p = weapon.weaponParry;
  const float r = weapon.weaponArmour;
  const float s = weapon.weaponStrikeRank;
  WeaponLineValues v;
  v.attack = a + creature.categoryModifier[5];
  v.parry = p + creature.categoryModifier[1];
  v.armour = r;
  v.strikeRank = s + creature.baseStrikeRank;
  if (r == -1) v.armour = 0;
  if (a == -1) v.attack = 0;
  if (s == -1) v.strikeRank = creature.dexStrikeRank;
  if (s == -2) v.strikeRank = 10;
  if (s == -3) v.strikeRank = 0;
  if (p == -1) v.parry = 0;
  return v;
}

}  // namespace bestiaron
