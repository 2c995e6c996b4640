// The creature sheet: frame, values, description pages and summary.
#include "ui/screens/creature_sheet.h"

#include <span>
#include <string_view>
#include <utility>

#include "text/codec.h"
#include "ui/screens/formatted_fields.h"
#include "ui/screens/key_prompt.h"
#include "ui/screens/sheet_fields.h"

namespace bestiaron {

namespace {

void writeAt(Screen& screen, int row, int column, std::string_view text, bool newLine = true) {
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

// The damage bonus among a field's items: the one text of a sheet's fields
// that changes from one individual of a kind to the next.
struct IndividualText {
  std::string_view text;
};

// What a field's item is for Picture.
inline PictureItem pictureItem(double value) { return value; }
inline PictureItem pictureItem(std::string_view text) { return text; }
inline PictureItem pictureItem(IndividualText text) { return text.text; }

// Writes formatted fields on the screen through one buffer, so that a sheet
// makes no string for each of its fields.
class FieldWriter {
 public:
  explicit FieldWriter(Screen& screen) : screen_(screen) {}
  void text(int row, int column, std::string_view text) { writeAt(screen_, row, column, text); }
  template <class... Items>
  void field(int row, int column, const Picture& picture, const Items&... items) {
    const PictureItem list[] = {pictureItem(items)...};
    put(row, column, picture, list);
  }

 protected:
  void put(int row, int column, const Picture& picture, std::span<const PictureItem> items) {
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

// What a changing text field holds while the kind's sheet is drawn, cut to
// the field.
constexpr char kTextPlaceholder[] =
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";

// Draws what the kind puts on every sheet with a placeholder in each
// changing field, and notes where each lies.
class FieldLayoutWriter : public FieldWriter {
 public:
  explicit FieldLayoutWriter(Screen& screen) : FieldWriter(screen) {}
  template <class... Items>
  void field(int row, int column, const Picture& picture, const Items&... items) {
    std::size_t next = 0;
    const PictureItem list[] = {placeholder(row, column, picture, next++, items)...};
    put(row, column, picture, list);
  }
  SheetFieldLayout layout;

 private:
  SheetFieldPlace place(int row, int column, const Picture& picture, std::size_t field) const {
    return {row, column + static_cast<int>(picture.fieldStart(field)),
            static_cast<int>(picture.fieldWidth(field))};
  }
  PictureItem placeholder(int row, int column, const Picture& picture, std::size_t field,
                          double /*value*/) {
    const SheetFieldPlace p = place(row, column, picture, field);
    layout.numbers.push_back(p);
    double value = 1;
    for (int i = 1; i < p.width; ++i) value *= 10;
    return value;
  }
  PictureItem placeholder(int, int, const Picture&, std::size_t, std::string_view text) {
    return text;
  }
  PictureItem placeholder(int row, int column, const Picture& picture, std::size_t field,
                          IndividualText /*text*/) {
    layout.texts.push_back(place(row, column, picture, field));
    // Not blanks: a later text that covered the field with blanks would be
    // told from it.
    return std::string_view(kTextPlaceholder);
  }
};

// Takes the changing fields' values in the order the sheet writes them.
class FieldValueReader {
 public:
  explicit FieldValueReader(SheetFieldValues& out) : out_(out) {}
  void text(int, int, std::string_view) {}
  template <class... Items>
  void field(int, int, const Picture&, const Items&... items) {
    (take(items), ...);
  }

 private:
  void take(double value) { out_.numbers[out_.numberCount++] = value; }
  void take(std::string_view) {}
  void take(IndividualText text) { out_.texts[out_.textCount++] = text.text; }
  SheetFieldValues& out_;
};

template <class Out>
void writeCharacteristics(Out& out, const SheetData& sheet) {
  const IndividualReport& c = sheet.individual;
  for (int i = 0; i < kCharacteristics; ++i)
    out.field(4 + i, 11, kNumber,
              static_cast<double>(c.creature.charValue[static_cast<std::size_t>(i)]));
  out.field(12, 11, kMove, std::string_view(sheet.kind.move[0].sjis()));
  out.field(13, 11, kMove, std::string_view(sheet.kind.move[1].sjis()));
  out.field(14, 11, kNumber, static_cast<double>(c.creature.magicPoints));
  out.field(15, 11, kNumber, static_cast<double>(c.creature.fatiguePoints));
  out.field(16, 11, kNumber, static_cast<double>(c.creature.hitPoints));
  out.field(17, 11, kNumber, static_cast<double>(c.creature.dexStrikeRank));
}

template <class Out>
void writeLocations(Out& out, const SheetData& sheet) {
  for (std::size_t i = 0; i < sheet.kind.locations.size(); ++i) {
    const KindLocation& row = sheet.kind.locations[i];
    const IndividualReport& individual = sheet.individual;
    const int screenRow = 4 + static_cast<int>(i);
    out.field(screenRow, 18, kLocation, std::string_view(row.name.sjis()),
              std::string_view(row.melee.sjis()), std::string_view(row.missile.sjis()));
    out.field(screenRow, 38, kLocationPoints, static_cast<double>(individual.locationArmour[i]),
              static_cast<double>(individual.creature.locationHp[i]));
  }
}

template <class Out>
void writeSkills(Out& out, const SheetData& sheet) {
  // Two skills to a row, the odd-numbered one on the left.
  for (std::size_t i = 0; i < sheet.kind.skills.size(); ++i) {
    const int row = 4 + static_cast<int>(i / 2);
    const int column = 17 * static_cast<int>(i % 2);
    out.text(row, 47 + column, sheet.kind.skills[i].name.sjis());
    out.field(row, 57 + column, kSkill,
              static_cast<double>(sheet.individual.creature.skillValue[i]));
  }
}

template <class Out>
void writeWeapons(Out& out, const SheetData& sheet) {
  // The field's four characters: from 100 dice on the last two digits of
  // the count, as the old sheet shows it; the other outputs give it whole.
  const std::string_view bonus = sheet.individual.creature.damageBonus;
  out.field(10, 50, kDamageBonus,
            IndividualText{bonus.substr(bonus.size() > 4 ? bonus.size() - 4 : 0)});
  for (std::size_t i = 0; i < sheet.kind.weapons.size(); ++i) {
    const KindWeapon& weapon = sheet.kind.weapons[i];
    const WeaponLineValues& v = sheet.individual.weapons[i];
    const int row = 11 + static_cast<int>(i);
    // The name first: the line's fields cover a name longer than 10 bytes.
    out.text(row, 47, weapon.name.sjis());
    out.field(row, 57, kWeapon, static_cast<double>(v.strikeRank), static_cast<double>(v.attack),
              static_cast<double>(v.parry), static_cast<double>(v.armour),
              std::string_view(weapon.damage.sjis()));
  }
}

// Name, characteristics, movement, derived values, hit locations, skills,
// damage bonus and weapon lines.
template <class Out>
void writeValues(Out& out, const SheetData& sheet) {
  out.text(19, 9, sheet.kind.name.sjis());
  writeCharacteristics(out, sheet);
  writeLocations(out, sheet);
  writeSkills(out, sheet);
  writeWeapons(out, sheet);
}

// The seven category modifiers (row 21).
template <class Out>
void writeCategories(Out& out, const SheetData& sheet) {
  for (int i = 1; i <= 7; ++i)
    out.field(21, 11 * i - 8, kCategory,
              std::string_view(sheet.kind.categoryNames[static_cast<std::size_t>(i - 1)].sjis()),
              static_cast<double>(
                  sheet.individual.creature.categoryModifier[static_cast<std::size_t>(i - 1)]));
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
  FieldWriter out(screen);
  writeValues(out, sheet);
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
  writeCategories(out, sheet);
}

SheetFieldLayout drawSheetKindFields(Screen& screen, const SheetData& sheet) {
  FieldLayoutWriter out(screen);
  writeValues(out, sheet);
  screen.setColour(7);
  writeCategories(out, sheet);
  return std::move(out.layout);
}

void sheetFieldValues(const SheetData& sheet, SheetFieldValues& out) {
  out.numberCount = 0;
  out.textCount = 0;
  FieldValueReader reader(out);
  writeValues(reader, sheet);
  writeCategories(reader, sheet);
}

void showCreatureSheet(Screen& screen, KeySource& keys, const SheetData& sheet) {
  writeSheetValues(screen, sheet);
  pageSheetDescription(screen, keys, sheet.kind);
  writeSheetSummary(screen, sheet);
}

}  // namespace bestiaron
