// The creature sheet: frame, values, description pages and summary.
#include "ui/creature_sheet.h"

#include <algorithm>

#include "generation/generate.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "ui/key_prompt.h"
#include "ui/picture.h"

namespace bestiaron {

namespace {

// A count of the template bounded by its table, so that a count the loader
// let through can never read past the rows the template holds.
int rowsOf(float count, int tableSize) { return std::min(loopCount(count), tableSize); }

// Text is not cut here, so a long one runs on over the columns to its right; where that matters,
// the caller writes the covering field afterwards.
void writeAt(Screen& screen, int row, int column, const std::string& text, bool newLine = true) {
  screen.locate(row, column);
  screen.print(text, newLine);
}

// The items must match the picture's fields one to one in number and kind, or formatPicture throws
// std::invalid_argument. Callers therefore cast every number to double.
void writeField(Screen& screen, int row, int column, const char* picture,
                const std::vector<PictureItem>& items) {
  writeAt(screen, row, column, formatPicture(picture, items), false);
}

// Both the body type and the row count from 1. Anything outside the table yields the shared
// default row instead of an out-of-range read.
const HitLocationRow& locationRow(const BuiltInTables& tables, float bodyType, int row) {
  static const HitLocationRow kNone;
  const int t = static_cast<int>(roundHalfEven(bodyType));
  if (t < 1 || t > kBodyTypes || row < 1 || row > 12) return kNone;
  return tables.hitLocation[static_cast<std::size_t>(t)][static_cast<std::size_t>(row)];
}

// A number outside 1 to 35 gives an empty name, and writeSkills still shows that skill's value.
const std::string& skillNameOf(const BuiltInTables& tables, float skillNumber) {
  static const std::string kNone;
  const int n = static_cast<int>(roundHalfEven(skillNumber));
  if (n < 1 || n > 35) return kNone;
  return tables.skillName[static_cast<std::size_t>(n)];
}

// The rows must match the fourteen labels drawSheetFrame puts on rows 4 to 17. The loop has rows 4
// to 11 to itself; a ninth characteristic would land on the first movement text in row 12.
void writeCharacteristics(Screen& screen, const SheetData& sheet) {
  const GeneratedCreature& c = sheet.creature;
  for (int i = 0; i < kCharacteristics; ++i)
    writeField(screen, 4 + i, 11, "###", {static_cast<double>(c.charValue[i])});
  writeField(screen, 12, 11, "& &", {sheet.creatureTemplate.moveText[0]});
  writeField(screen, 13, 11, "& &", {sheet.creatureTemplate.moveText[1]});
  writeField(screen, 14, 11, "###", {static_cast<double>(c.magicPoints)});
  writeField(screen, 15, 11, "###", {static_cast<double>(c.fatiguePoints)});
  writeField(screen, 16, 11, "###", {static_cast<double>(c.hitPoints)});
  writeField(screen, 17, 11, "###", {static_cast<double>(c.dexStrikeRank)});
}

void writeLocations(Screen& screen, const SheetData& sheet) {
  const CreatureTemplate& t = sheet.creatureTemplate;
  const int count = rowsOf(t.locationCount, kMaxLocations);
  for (int i = 1; i <= count; ++i) {
    const HitLocationRow& row = locationRow(sheet.tables, t.bodyType, i);
    writeField(screen, 3 + i, 18, "&    & &   & &   &", {row.name, row.melee, row.missile});
    // The chaos bonus is added for display only and applies to each location alike: armour 3 with
    // bonus 2 shows as 5, while the template keeps 3.
    const float armour = t.locationArmour[i - 1] + sheet.chaos.chaosBonus[0];
    writeField(
        screen, 3 + i, 38, "##/##",
        {static_cast<double>(armour), static_cast<double>(sheet.creature.locationHp[i - 1])});
  }
}

// Skills 1 and 2 go on row 4 at columns 47 and 64, skill 3 on row 5 at column 47. Each value
// stands 10 columns after its name and is written second, so it covers the tail of a longer name.
// Rows 4 to 9 take twelve skills before the weapon heading on row 10.
void writeSkills(Screen& screen, const SheetData& sheet) {
  const CreatureTemplate& t = sheet.creatureTemplate;
  const int count = rowsOf(t.skillCount, kMaxSkills);
  int rowOffset = 0;
  int column = 0;
  for (int i = 1; i <= count; ++i) {
    const SkillRow& skill = t.skills[i - 1];
    writeAt(screen, 4 + rowOffset, 47 + 17 * column, skillNameOf(sheet.tables, skill.skillNumber));
    writeField(screen, 4 + rowOffset, 57 + 17 * column, "###%",
               {static_cast<double>(sheet.creature.skillValue[i - 1])});
    ++column;
    // Two skills to a row, the odd-numbered one on the left.
    if (i % 2 == 0) {
      ++rowOffset;
      column = 0;
    }
  }
}

void writeWeapons(Screen& screen, const SheetData& sheet) {
  // Fills the four blanks between the brackets of the heading, columns 50 to 53.
  writeField(screen, 10, 50, "&  &", {sheet.creature.damageBonus});
  const CreatureTemplate& t = sheet.creatureTemplate;
  const int count = rowsOf(t.weaponCount, kMaxWeapons);
  for (int i = 1; i <= count; ++i) {
    const WeaponRow& weapon = t.weapons[i - 1];
    // The name first: the line's fields cover a name longer than 10 bytes.
    writeAt(screen, 10 + i, 47, weapon.weaponName);
    const WeaponLineValues v = weaponLineValues(weapon, sheet.creature);
    // The line is 24 bytes wide, columns 57 to 80, with its numbers under the a%, p% and ap
    // headings. A number too wide for its field would push the rest to the right.
    writeField(screen, 10 + i, 57, "##SR ### ### ### &     &",
               {static_cast<double>(v.strikeRank), static_cast<double>(v.attack),
                static_cast<double>(v.parry), static_cast<double>(v.armour), weapon.weaponDamage});
  }
}

}  // namespace

// Must run before the values are written, since it clears the window. It leaves colour 7 set,
// which writeSheetValues relies on because it sets none itself.
void drawSheetFrame(Screen& screen, const BuiltInTables& tables) {
  screen.clearWindow();
  screen.setColour(6);
  writeAt(screen, 3, 1, sjis::lit("能力値"));
  writeAt(screen, 19, 3, sjis::lit("解説："));
  writeAt(screen, 3, 16, sjis::lit("身体部位　近接　発射　ap/hp  技能"));
  writeAt(screen, 10, 45, sjis::lit("武器(    )        a%  p%  ap damage"));
  screen.setColour(7);
  for (int j = 0; j <= 13; ++j)
    writeAt(screen, 4 + j, 3, tables.charLabel[static_cast<std::size_t>(j)]);
}

void writeSheetValues(Screen& screen, const SheetData& sheet) {
  // Column 9 follows directly on the six-byte label that the frame writes at column 3.
  writeAt(screen, 19, 9, sheet.creatureName);
  writeCharacteristics(screen, sheet);
  writeLocations(screen, sheet);
  writeSkills(screen, sheet);
  writeWeapons(screen, sheet);
}

void pageSheetDescription(Screen& screen, KeySource& keys, const CreatureTemplate& tmpl) {
  const int count = rowsOf(tmpl.noteCount, kMaxNotes);
  for (int i = 1; i <= count; ++i) {
    // Five lines to a page, from row 20.
    writeAt(screen, 20 + (i - 1) % 5, 9, tmpl.noteLine[i - 1]);
    if (i % 5 == 0) waitForReturnKey(screen, keys);
  }
  // Holds a last, partly filled page; without description lines this is the only wait. The area is
  // cleared afterwards because writeSheetSummary reuses these rows.
  waitForReturnKey(screen, keys);
  clearMessageArea(screen);
}

void writeSheetSummary(Screen& screen, const SheetData& sheet) {
  static const std::string label = sjis::lit("混沌の諸相：");
  writeAt(screen, 23, 3, label + sheet.chaos.chaosText1);
  if (sheet.chaos.chaosTwoLines == 1) writeAt(screen, 24, 3, label + sheet.chaos.chaosText2);
  // The seven modifiers below are nine bytes wide and start every 11 columns, from column 3 to
  // column 69. Both arrays are read from element 1. A minus sign takes one of the three digit
  // places.
  screen.setColour(7);
  // chaosTwoLines is left as it is: generateCreature clears it before the
  // next roll, and print/save still needs it to show the second line.
  for (int i = 1; i <= 7; ++i)
    writeField(screen, 21, 11 * i - 8, "&  &:###%",
               {sheet.tables.skillCategoryName[static_cast<std::size_t>(i)],
                static_cast<double>(sheet.creature.categoryModifier[static_cast<std::size_t>(i)])});
}

// Expects the frame to be on the screen already. The summary comes last because it takes the place
// of the description, and the function returns without waiting for a key after it.
void showCreatureSheet(Screen& screen, KeySource& keys, const SheetData& sheet) {
  writeSheetValues(screen, sheet);
  pageSheetDescription(screen, keys, sheet.creatureTemplate);
  writeSheetSummary(screen, sheet);
}

}  // namespace bestiaron
