// The bundled bestiary as a game master uses it: every skill in use, texts
// that every terminal draws at the same width, descriptions in one notation
// that leave the sheet's values to the sheet, numbers that fit their fields
// for every roll of the dice, and the greatest dragon above all the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generation/generate.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"
#include "support/bundled_creatures.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron {
namespace {

using testing::BundledCreature;
using testing::bundledLibrary;
using testing::who;

TEST(Bestiary, EverySkillIsUsedSomewhere) {
  const BuiltInTables tables = loadBuiltInTables();
  std::set<int> used;
  for (const auto& c : bundledLibrary().creatures)
    for (int i = 0; i < loopCount(c.tmpl.skillCount); ++i)
      used.insert(static_cast<int>(roundHalfEven(c.tmpl.skills[i].skillNumber)));
  for (int skill = 1; skill <= 35; ++skill)
    EXPECT_TRUE(used.count(skill)) << skill << " " << sjis::toUtf8(tables.skillName[skill]);
}

// Every text of a record that the sheet shows.
std::vector<std::string> shownTexts(const BundledCreature& c) {
  std::vector<std::string> texts{c.name, c.tmpl.moveText[0], c.tmpl.moveText[1]};
  for (int i = 0; i < loopCount(c.tmpl.weaponCount); ++i) {
    texts.push_back(c.tmpl.weapons[i].weaponName);
    texts.push_back(c.tmpl.weapons[i].weaponDamage);
  }
  for (int i = 0; i < loopCount(c.tmpl.noteCount); ++i) texts.push_back(c.tmpl.noteLine[i]);
  return texts;
}

// The first character of East Asian ambiguous width (× ○ ■ ↑ …) in a
// Shift-JIS text, in UTF-8; empty when there is none.
std::string firstAmbiguous(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (!sjis::isLeadByte(lead)) continue;
    if (sjis::isAmbiguousWidth(lead, static_cast<unsigned char>(text[i + 1])))
      return sjis::toUtf8(text.substr(i, 2));
    ++i;
  }
  return {};
}

// Terminals set to CJK widths draw these characters two columns wide and
// others one, so a sheet holding one is misaligned on one of them.
TEST(Bestiary, TheSheetShowsNoCharacterOfAmbiguousWidth) {
  for (const auto& c : bundledLibrary().creatures)
    for (const auto& text : shownTexts(c))
      EXPECT_EQ(firstAmbiguous(text), "") << who(c) << ": " << sjis::toUtf8(text);
}

// The sheet shows the strike ranks and the （特殊） skill itself.
bool repeatsTheSheet(std::string_view utf8) {
  for (std::string_view word : {"SR", "ＳＲ", "ストライクランク", "（特殊）", "(特殊)"})
    if (utf8.find(word) != std::string_view::npos) return true;
  return false;
}

// The bundled descriptions write digits and Latin letters half-width (3d6, POW).
bool hasFullWidthDigitOrLetter(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const long cp = utf8::decode(utf8, i);
    if ((cp >= 0xFF10 && cp <= 0xFF19) || (cp >= 0xFF21 && cp <= 0xFF3A) ||
        (cp >= 0xFF41 && cp <= 0xFF5A))
      return true;
  }
  return false;
}

TEST(Bestiary, DescriptionsAreTwoToEightLinesInOneNotationAndLeaveTheSheetToTheSheet) {
  EXPECT_TRUE(repeatsTheSheet("吹き矢はSR0に放つ。"));
  EXPECT_TRUE(hasFullWidthDigitOrLetter("１点"));
  EXPECT_FALSE(hasFullWidthDigitOrLetter("POWの5倍、1d3ラウンド"));
  for (const auto& c : bundledLibrary().creatures) {
    EXPECT_GE(c.tmpl.noteCount, 2) << who(c);
    EXPECT_LE(c.tmpl.noteCount, 8) << who(c);
    for (int i = 0; i < loopCount(c.tmpl.noteCount); ++i) {
      const std::string line = sjis::toUtf8(c.tmpl.noteLine[i]);
      EXPECT_FALSE(repeatsTheSheet(line)) << who(c) << ": " << line;
      EXPECT_FALSE(hasFullWidthDigitOrLetter(line)) << who(c) << ": " << line;
    }
  }
}

struct Range {
  float low;
  float high;
};

// What one characteristic can come to from its dice, chaos features aside.
Range characteristicRange(const std::array<float, 4>& dice) {
  const float count = static_cast<float>(loopCount(dice[0]));
  const float low = dice[3] * (count + dice[2]);
  const float high = dice[3] * (count * dice[1] + dice[2]);
  return {std::min(low, high), std::max(low, high)};
}

std::array<Range, kCharacteristics> characteristicRanges(const CreatureTemplate& t) {
  std::array<Range, kCharacteristics> r{};
  for (int k = 0; k < kCharacteristics; ++k) r[k] = characteristicRange(t.abilityDice[k]);
  return r;
}

Range hitPointRange(const std::array<Range, kCharacteristics>& r) {
  return {roundHalfEven((r[kCon].low + r[kSiz].low) / 2),
          roundHalfEven((r[kCon].high + r[kSiz].high) / 2)};
}

// The sheet's number fields are three columns wide (two for a location's
// armour and hit points); a number that does not fit pushes the line apart.
// Checked over the whole range of the dice; chaos features may add more.
TEST(Bestiary, EveryNumberFitsItsFieldForEveryRollOfTheDice) {
  const BuiltInTables tables = loadBuiltInTables();
  for (const auto& c : bundledLibrary().creatures) {
    const CreatureTemplate& t = c.tmpl;
    const auto r = characteristicRanges(t);
    for (int k = 0; k < kCharacteristics; ++k) EXPECT_LE(r[k].high, 999) << who(c);
    EXPECT_LE(r[kStr].high + r[kCon].high, 999) << who(c) << ": FP";
    const float hitPoints = hitPointRange(r).high;
    const int body = static_cast<int>(t.bodyType);
    for (int i = 0; i < loopCount(t.locationCount); ++i) {
      const float share = std::stof(tables.hitLocation[body][i + 1].shareClass);
      EXPECT_LE(locationShare(hitPoints, share), 99) << who(c) << " location " << i + 1;
      EXPECT_LE(t.locationArmour[i], 99) << who(c) << " location " << i + 1;
    }
    // Every characteristic raises the modifiers it enters, except SIZ (taken
    // away in 運動 and 隠密) and POW (taken away in 隠密): the least of each
    // modifier comes from the lowest rolls with SIZ, and for 隠密 also POW,
    // at their highest.
    GeneratedCreature lowest;
    for (int k = 0; k < kCharacteristics; ++k) lowest.charValue[k] = r[k].low;
    lowest.charValue[kSiz] = r[kSiz].high;
    setSkillValues(t, lowest);
    for (int m = 1; m <= 6; ++m)
      EXPECT_GE(lowest.categoryModifier[m - 1], -99)
          << who(c) << " " << sjis::toUtf8(tables.skillCategoryName[m]);
    for (int i = 0; i < loopCount(t.skillCount); ++i)
      EXPECT_GE(lowest.skillValue[i], -99) << who(c) << " skill " << i + 1;
    lowest.charValue[kPow] = r[kPow].high;
    setSkillValues(t, lowest);
    EXPECT_GE(lowest.categoryModifier[6], -99)
        << who(c) << " " << sjis::toUtf8(tables.skillCategoryName[7]);
  }
}

// The strongest creature of the library by a clear margin: its weakest roll
// beats every other creature's best in STR, SIZ and hit points.
TEST(Bestiary, TheGreatestDragonIsClearlyTheStrongestCreature) {
  const std::string dragonName = sjis::lit("七つ岳の赤鱗竜");
  const auto& creatures = bundledLibrary().creatures;
  const auto dragon = std::find_if(creatures.begin(), creatures.end(),
                                   [&](const BundledCreature& c) { return c.name == dragonName; });
  ASSERT_NE(dragon, creatures.end());
  const auto d = characteristicRanges(dragon->tmpl);
  for (const auto& c : creatures) {
    if (&c == &*dragon) continue;
    const auto r = characteristicRanges(c.tmpl);
    EXPECT_LT(r[kStr].high, d[kStr].low) << who(c);
    EXPECT_LT(r[kSiz].high, d[kSiz].low) << who(c);
    EXPECT_LT(hitPointRange(r).high, hitPointRange(d).low) << who(c);
  }
}

}  // namespace
}  // namespace bestiaron
