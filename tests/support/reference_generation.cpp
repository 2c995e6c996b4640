// The reference generation: the code of the first version of the program,
// changed only in its names, so that every value it gives is what the
// program gave then. The full-width numbers of the chaos texts are the
// program's own fullWidthNumber, which has tests of its own.
#include "support/reference_generation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "chaos/chaos.h"
#include "chaos/chaos_table.h"
#include "text/codec.h"
#include "text/numbers.h"

namespace bestiaron::reference {

// Generates a creature from a template and a stream of random numbers. generateCreature rolls the
// chaos feature, then the characteristics with the chaos bonuses added, and from these derives the
// points, the hit points per location and the skill values; each step reads what earlier ones
// stored. Dice go through rollDice, which draws one number per die, so changing the order of rolls
// changes the results. rollChaosFeature and applyChaosRow call each other when a row asks for
// further features, with chaosTwoLines telling the nested roll so.
float rollDice(ReferenceRandom& random, float count, float sides, float addend) {
  const int dice = loopCount(count);
  float sum = 0;
  for (int k = 1; k <= dice; ++k) sum += intFloor(random.randomUnit() * sides) + 1;
  return addend + sum;
}

namespace {

// ---- The chaos roll ----

struct PreparedTable {
  std::array<std::array<std::string, 3>, kChaosRows> piece;
  // Row index for each result from 1 to 100. Entry 0 is not looked up, since applyChaosRow refuses
  // results below 1.
  std::array<int, 101> rowOf{};

  PreparedTable() {
    const auto& table = chaosTable();
    for (int i = 0; i < kChaosRows; ++i) {
      const ChaosRow& row = table[i];
      for (int k = 0; k < 3; ++k) piece[i][k] = sjis::lit(row.piece[k]);
      for (int result = row.low; result <= row.high; ++result) rowOf[result] = i;
    }
  }
};

const PreparedTable& prepared() {
  // Built on the first call and kept, so the pieces are converted to Shift-JIS only once.
  static const PreparedTable table;
  return table;
}

void writeText(int rowIndex, const std::array<int, 2>& value, std::string& out) {
  const ChaosRow& row = chaosTable()[rowIndex];
  const auto& piece = prepared().piece[rowIndex];
  out.assign(piece[0]);
  for (int k = 0; k < 2; ++k) {
    const ChaosSlot& slot = row.slot[k];
    // A negative roll marks an empty slot: the pieces on both sides of it are joined without a
    // number.
    if (slot.roll >= 0) out.append(fullWidthNumber(value[slot.roll], slot.width));
    out.append(piece[k + 1]);
  }
}

void applyChaosRow(int result, ChaosState& chaos, ReferenceRandom& random) {
  // Checked before the result is used as an index into rowOf.
  if (result < 1 || result > 100) throw std::out_of_range("chaos roll outside 1 to 100");
  const int index = prepared().rowOf[result];
  const ChaosRow& row = chaosTable()[index];
  // Starts at zero, so a Bonus row without dice adds just its fixedBonus.
  std::array<int, 2> value{};
  for (int k = 0; k < row.rollCount; ++k) {
    const ChaosDice& d = row.dice[k];
    value[k] = d.scale * static_cast<int>(rollDice(random, static_cast<float>(d.count),
                                                   static_cast<float>(d.sides), 0));
  }
  switch (row.effect) {
    case ChaosEffect::Bonus:
      chaos.chaosBonus[row.bonusIndex] += static_cast<float>(row.fixedBonus + value[0]);
      writeText(index, value, chaos.chaosText1);
      break;
    case ChaosEffect::Text:
      writeText(index, value, chaos.chaosText1);
      break;
    case ChaosEffect::Doubling:
      // The row's own text goes to chaosText2 because the nested roll writes chaosText1; the swap
      // afterwards puts it first.
      writeText(index, value, chaos.chaosText2);
      chaos.chaosTwoLines = 1;
      rollChaosFeature(chaos, random);
      std::swap(chaos.chaosText1, chaos.chaosText2);
      break;
    case ChaosEffect::RollTwice:
      chaos.chaosTwoLines = 1;
      rollChaosFeature(chaos, random);
      // Saves the first feature's text before the second roll overwrites chaosText1. The bonuses
      // of both rolls add up in chaosBonus.
      chaos.chaosText2 = chaos.chaosText1;
      rollChaosFeature(chaos, random);
      break;
  }
}

// ---- Generation ----

std::string damageBonusText(float sum) {
  // The ranges are meant for whole sums: 12.5 fits none of them and gives an empty text, as does a
  // sum below 1.
  if (sum >= 1 && sum <= 12) return "-1d4";
  if (sum >= 13 && sum <= 24) return "   0";
  if (sum >= 25 && sum <= 32) return " 1d4";
  if (sum >= 33 && sum <= 40) return " 1d6";
  if (sum >= 41 && std::isfinite(sum)) {
    // One more die for every 16 points: 41 gives 2 (" 2d6"), 57 gives 3 (" 3d6"), 185 gives 11
    // ("11d6"). The text has room for two digits, so from 100 dice on only the last two appear.
    const float dice = intFloor((sum - 41) / 16) + 2;
    const int lastTwo = static_cast<int>(std::fmod(dice, 100.0f));
    std::string text(4, ' ');
    if (dice >= 10) text[0] = static_cast<char>('0' + lastTwo / 10);
    text[1] = static_cast<char>('0' + lastTwo % 10);
    text[2] = 'd';
    text[3] = '6';
    return text;
  }
  return {};
}

int strikeRankStep(float v) {
  if (v >= 1 && v <= 9) return 4;
  if (v >= 10 && v <= 15) return 3;
  if (v >= 16 && v <= 19) return 2;
  if (v >= 20) return 1;
  // Reached below 1 and between two ranges, such as 9.5.
  return 0;
}

int shareClassOf(const HitLocationRow& row) {
  const std::string& c = row.shareClass;
  // Accepts a single digit from 1 to 4; anything else becomes 0, which shareOutLocationHp takes as
  // "same as the location before".
  if (c.size() != 1 || c[0] < '1' || c[0] > '4') return 0;
  return c[0] - '0';
}

float locationShare(float hitPoints, float shareClass) {
  float negativeShare;
  if (shareClass == 1) {
    negativeShare = -0.4f;
  } else if (shareClass == 2) {
    negativeShare = -0.33f;
  } else if (shareClass == 3) {
    negativeShare = -0.25f;
  } else if (shareClass == 4) {
    negativeShare = -0.16f;
  } else {
    return 0;
  }
  // The share is negative so that rounding down moves away from zero, which rounds the result up:
  // 13 hit points in class 3 give -3.25, then -4, then 4.
  const float product = hitPoints * negativeShare;
  return std::fabs(intFloor(product));
}

void shareOutLocationHp(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                        GeneratedCreature& creature) {
  const float table = roundHalfEven(tmpl.bodyType);
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  // Capped because r - 1 indexes locationHp; the table rows count from 1.
  const int locations = std::min(loopCount(tmpl.locationCount), kMaxLocations);
  // With an unknown body type every class is 0, so this zero is carried through all locations.
  float previous = 0;
  for (int r = 1; r <= locations; ++r) {
    const int shareClass =
        knownTable ? shareClassOf(tables.hitLocation[static_cast<int>(table)][r]) : 0;
    const float hp = shareClass == 0 ? previous : locationShare(creature.hitPoints, shareClass);
    creature.locationHp[r - 1] = hp;
    previous = hp;
  }
}

float characteristicInfluence(float v, bool primary) {
  if (primary) return v - 10;
  // Half the distance from 9, rounded down: 9 gives 0, 14 gives 2 (from 2.5). It stops at 10,
  // reached at 29, but has no lower limit, so 3 gives -3.
  const float secondary = intFloor(v * 0.5f - 4.5f);
  return secondary >= 10 ? 10.0f : secondary;
}

struct SkillRange {
  int first;
  int last;
  int category;
};
// First and last skill number, both included, and the index in m of the modifier they share.
constexpr SkillRange kSkillRanges[] = {
    {1, 7, 1}, {8, 12, 2}, {13, 24, 3}, {25, 28, 4}, {29, 32, 5}, {33, 34, 6},
};

void setSkillValues(const CreatureTemplate& tmpl, GeneratedCreature& creature) {
  std::array<float, kCharacteristics> primary, secondary;
  for (int k = 0; k < kCharacteristics; ++k) {
    primary[k] = characteristicInfluence(creature.charValue[k], true);
    secondary[k] = characteristicInfluence(creature.charValue[k], false);
  }
  // Index 0 is unused. No skill range refers to m[7]; it is only copied to categoryModifier.
  std::array<float, 8> m{};
  m[1] = secondary[kStr] - primary[kSiz] + primary[kDex];
  m[2] = primary[kInt] + secondary[kPow] + secondary[kApp];
  m[3] = primary[kInt];
  m[4] = primary[kInt] + primary[kPow] + secondary[kDex];
  m[5] = primary[kInt] + primary[kDex] + secondary[kStr];
  m[6] = primary[kInt] + secondary[kPow] + secondary[kCon];
  m[7] = primary[kDex] - primary[kSiz] - primary[kPow];
  std::copy(m.begin() + 1, m.end(), creature.categoryModifier.begin());

  auto& base = creature.skillBase;
  // Numbers 0 and 35 lie outside the ranges, so such a skill is worth its skillPercent alone.
  base[0] = 0;
  base[35] = 0;
  for (const SkillRange& range : kSkillRanges)
    std::fill(base.begin() + range.first, base.begin() + range.last + 1, m[range.category]);

  const int skills = std::min(loopCount(tmpl.skillCount), kMaxSkills);
  for (int i = 0; i < skills; ++i) {
    const SkillRow& row = tmpl.skills[i];
    const float number = roundHalfEven(row.skillNumber);
    // The test keeps the index inside the table; other numbers get a base of 0.
    const float skillBase = number >= 0 && number <= 35 ? base[static_cast<int>(number)] : 0;
    creature.skillValue[i] = skillBase + row.skillPercent;
  }
}

void rollCharacteristics(const CreatureTemplate& tmpl, ReferenceRandom& random,
                         const ChaosState& chaos, GeneratedCreature& out) {
  for (int i = 0; i < kCharacteristics; ++i) {
    const auto& dice = tmpl.abilityDice[i];
    const float total = rollDice(random, dice[0], dice[1], dice[2]);
    // The multiplier covers the dice and their addend but not the chaos bonus. With dice {2, 6, 6,
    // 1} and a throw of 7 the value is 13 plus the bonus, which is indexed from 1.
    out.charValue[i] = dice[3] * total + chaos.chaosBonus[i + 1];
  }
}

void deriveValues(GeneratedCreature& out) {
  const auto& c = out.charValue;
  out.magicPoints = c[kPow];
  out.fatiguePoints = c[kStr] + c[kCon];
  // Halves go to the even number: 12 and 13 give 12.5 and so 12, while 14 and 13 give 13.5 and so
  // 14.
  out.hitPoints = roundHalfEven((c[kCon] + c[kSiz]) / 2);
  out.damageBonus = damageBonusText(c[kStr] + c[kSiz]);
  out.dexStrikeRank = static_cast<float>(strikeRankStep(c[kDex]));
  // The step for kSiz counts one less: 12 gives 3 - 1 = 2, and with a kDex of 16 (step 2) the sum
  // is 4.
  out.baseStrikeRank = static_cast<float>(strikeRankStep(c[kSiz]) - 1) + out.dexStrikeRank;
}

}  // namespace

void rollChaosFeature(ChaosState& chaos, ReferenceRandom& random) {
  // Once chaosTwoLines is set, a nested roll cannot give more than 95.
  const float sides = chaos.chaosTwoLines == 1 ? 95.0f : 100.0f;
  applyChaosRow(static_cast<int>(rollDice(random, 1, sides, 0)), chaos, random);
}

void generateCreature(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                      ReferenceRandom& random, ChaosState& chaos, GeneratedCreature& out) {
  // Must come before the roll, because the bonuses are added with += and a leftover chaosTwoLines
  // would change the die. The texts are not cleared, so chaosText2 belongs to this creature only
  // when chaosTwoLines is 1.
  chaos.chaosBonus.fill(0);
  chaos.chaosTwoLines = 0;
  rollChaosFeature(chaos, random);
  rollCharacteristics(tmpl, random, chaos, out);
  deriveValues(out);
  shareOutLocationHp(tmpl, tables, out);
  setSkillValues(tmpl, out);
}

}  // namespace bestiaron::reference
