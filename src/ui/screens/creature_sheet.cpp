// The creature sheet: frame, values, description pages and summary.
#include "ui/screens/creature_sheet.h"

#include "text/codec.h"
#include "ui/screens/formatted_fields.h"
#include "ui/screens/key_prompt.h"

namespace bestiaron {

namespace {

void writeAt(Screen& screen, int row, int column, const std::string& text, bool newLine = true) {
  screen.locate(row, column);
  screen.print(text, newLine);
}

// The sheet's pictures, each split into its fields once.
const Picture kNumber("###");
const Picture kMove("& &");
const Picture kLocation("&    & &   & &   &");
const Picture kLocationPoints("##/##");
const Picture kSkill("###%");
const Picture kDamageBonus("&  &");
const Picture kWeapon("##SR ### ### ### &     &");
const Picture kCategory("&  &:###%");

// Writes formatted fields on the screen through one buffer, so that a sheet
// makes no string for each of its fields.
class FieldWriter {
 public:
  explicit FieldWriter(Screen& screen) : screen_(screen) {}
  Screen& screen() { return screen_; }
  void field(int row, int column, const Picture& picture,
             std::initializer_list<PictureItem> items) {
    char* room = buffer_;
    if (picture.room() > sizeof buffer_) {
      spill_.resize(picture.room());
      room = spill_.data();
    }
    const char* end = picture.write(room, items);
    screen_.locate(row, column);
    screen_.print(std::string_view(room, static_cast<std::size_t>(end - room)), false);
  }

 private:
  Screen& screen_;
  char buffer_[2048];
  std::string spill_;  // for a picture with more room than the buffer has
};

void writeCharacteristics(FieldWriter& out, const SheetData& sheet) {
  const IndividualReport& c = sheet.individual;
  for (int i = 0; i < kCharacteristics; ++i)
    out.field(4 + i, 11, kNumber,
              {static_cast<double>(c.creature.charValue[static_cast<std::size_t>(i)])});
  out.field(12, 11, kMove, {sheet.kind.move[0].sjis()});
  out.field(13, 11, kMove, {sheet.kind.move[1].sjis()});
  out.field(14, 11, kNumber, {static_cast<double>(c.creature.magicPoints)});
  out.field(15, 11, kNumber, {static_cast<double>(c.creature.fatiguePoints)});
  out.field(16, 11, kNumber, {static_cast<double>(c.creature.hitPoints)});
  out.field(17, 11, kNumber, {static_cast<double>(c.creature.dexStrikeRank)});
}

void writeLocations(FieldWriter& out, const SheetData& sheet) {
  for (std::size_t i = 0; i < sheet.kind.locations.size(); ++i) {
    const KindLocation& row = sheet.kind.locations[i];
    const IndividualReport& individual = sheet.individual;
    const int screenRow = 4 + static_cast<int>(i);
    out.field(screenRow, 18, kLocation, {row.name.sjis(), row.melee.sjis(), row.missile.sjis()});
    out.field(screenRow, 38, kLocationPoints,
              {static_cast<double>(individual.locationArmour[i]),
               static_cast<double>(individual.creature.locationHp[i])});
  }
}

void writeSkills(FieldWriter& out, const SheetData& sheet) {
  // Two skills to a row, the odd-numbered one on the left.
  for (std::size_t i = 0; i < sheet.kind.skills.size(); ++i) {
    const int row = 4 + static_cast<int>(i / 2);
    const int column = 17 * static_cast<int>(i % 2);
    writeAt(out.screen(), row, 47 + column, sheet.kind.skills[i].name.sjis());
    out.field(row, 57 + column, kSkill,
              {static_cast<double>(sheet.individual.creature.skillValue[i])});
  }
}

void writeWeapons(FieldWriter& out, const SheetData& sheet) {
  // The field's four characters: from 100 dice on the last two digits of
  // the count, as the old sheet shows it; the other outputs give it whole.
  const std::string& bonus = sheet.individual.creature.damageBonus;
  out.field(10, 50, kDamageBonus, {bonus.size() > 4 ? bonus.substr(bonus.size() - 4) : bonus});
  for (std::size_t i = 0; i < sheet.kind.weapons.size(); ++i) {
    const KindWeapon& weapon = sheet.kind.weapons[i];
    const WeaponLineValues& v = sheet.individual.weapons[i];
    const int row = 11 + static_cast<int>(i);
    // The name first: the line's fields cover a name longer than 10 bytes.
    writeAt(out.screen(), row, 47, weapon.name.sjis());
    out.field(row, 57, kWeapon,
              {static_cast<double>(v.strikeRank), static_cast<double>(v.attack),
               static_cast<double>(v.parry), static_cast<double>(v.armour), weapon.damage.sjis()});
  }
}

}  // namespace

void drawSheetFrame(Screen& screen, const BuiltInTables& tables) {
  static const std::string abilities = sjis::lit("能力値");
  static const std::string description = sjis::lit("解説：");
  static const std::string locations = sjis::lit("身体部位　近接　発射　ap/hp  技能");
  static const std::string weapons = sjis::lit("武器(    )        a%  p%  ap damage");
  screen.clearWindow();
  screen.setColour(6);
  writeAt(screen, 3, 1, abilities);
  writeAt(screen, 19, 3, description);
  writeAt(screen, 3, 16, locations);
  writeAt(screen, 10, 45, weapons);
  screen.setColour(7);
  for (int j = 0; j <= 13; ++j)
    writeAt(screen, 4 + j, 3, tables.charLabel[static_cast<std::size_t>(j)]);
}

void writeSheetValues(Screen& screen, const SheetData& sheet) {
  writeAt(screen, 19, 9, sheet.kind.name.sjis());
  FieldWriter out(screen);
  writeCharacteristics(out, sheet);
  writeLocations(out, sheet);
  writeSkills(out, sheet);
  writeWeapons(out, sheet);
}

void pageSheetDescription(Screen& screen, KeySource& keys, const KindReport& kind) {
  for (std::size_t i = 0; i < kind.description.size(); ++i) {
    // Five lines to a page, from row 20.
    writeAt(screen, 20 + static_cast<int>(i % 5), 9, kind.description[i].sjis());
    if (i % 5 == 4) waitForReturnKey(screen, keys);
  }
  waitForReturnKey(screen, keys);
  clearMessageArea(screen);
}

void writeSheetSummary(Screen& screen, const SheetData& sheet) {
  static const std::string label = sjis::lit("混沌の諸相：");
  static const std::string none = label + sjis::lit(kNoChaosFeatures);
  const IndividualReport& c = sheet.individual;
  // The label and its line written one after the other show as the two
  // joined would, without a string made of them for each individual.
  if (c.chaosLineCount == 0) {
    writeAt(screen, 23, 3, none);
  } else {
    writeAt(screen, 23, 3, label, false);
    screen.print(c.chaosLines[0].sjis());
  }
  if (c.chaosLineCount == 2) {
    writeAt(screen, 24, 3, label, false);
    screen.print(c.chaosLines[1].sjis());
  }
  screen.setColour(7);
  FieldWriter out(screen);
  for (int i = 1; i <= 7; ++i)
    out.field(21, 11 * i - 8, kCategory,
              {sheet.kind.categoryNames[static_cast<std::size_t>(i - 1)].sjis(),
               static_cast<double>(c.creature.categoryModifier[static_cast<std::size_t>(i - 1)])});
}

void showCreatureSheet(Screen& screen, KeySource& keys, const SheetData& sheet) {
  writeSheetValues(screen, sheet);
  pageSheetDescription(screen, keys, sheet.kind);
  writeSheetSummary(screen, sheet);
}

}  // namespace bestiaron
