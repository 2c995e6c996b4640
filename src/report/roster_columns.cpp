// The roster's columns of one kind and the cells of each individual.
#include "report/roster_columns.h"

#include <algorithm>
#include <cmath>

#include "report/json_writer.h"
#include "report/roster_bounds.h"
#include "text/codec.h"
#include "text/display_width.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// A location's name without the blanks that space it out on the sheet
// ("右  脚" is "右脚", "腕　１" is "腕１").
std::string shortLocationName(std::string_view sjisName) {
  std::string out;
  for (const sjis::Char& c : sjis::Chars(sjisName))
    if (c.codePoint != U' ' && c.codePoint != U'\u3000') out.append(c.bytes);
  return out;
}

RosterColumn column(std::string_view label, int valueWidth, bool rightAligned,
                    bool endsLine = false) {
  const int labelWidth = static_cast<int>(displayWidth(label));
  return {std::string(label), labelWidth, std::max(labelWidth, valueWidth), rightAligned, endsLine};
}

RosterColumn numberColumn(std::string_view label, const ValueRange& range) {
  return column(label, numberWidth(range), true);
}

}  // namespace

RosterCell rosterText(std::string_view sjisText, bool* ambiguous) {
  RosterCell cell;
  sjis::appendUtf8(cell.text, sjisText, sjis::Invalid::Screen);
  // On the screen every byte is a column: a full-width character 2, "?" for
  // a stray byte 1, 〓 for an unmapped pair 2.
  cell.width = static_cast<int>(sjisText.size());
  if (ambiguous != nullptr) {
    *ambiguous = false;
    for (const sjis::Char& c : sjis::Chars(sjisText))
      if (c.kind == sjis::CharKind::Pair &&
          sjis::isAmbiguousWidth(static_cast<unsigned char>(c.bytes[0]),
                                 static_cast<unsigned char>(c.bytes[1])))
        *ambiguous = true;
  }
  return cell;
}

RosterColumns::RosterColumns(const KindReport& kind, int numberColumns,
                             const ChaosShortForms& chaos)
    : chaos_(chaos) {
  const KindValueRanges r = kindValueRanges(kind);
  columns_.push_back(column("#", numberColumns, true));
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    columns_.push_back(numberColumn(kCharacteristicNames[i], r.characteristics[i]));
  columns_.push_back(numberColumn("HP", r.hitPoints));
  columns_.push_back(numberColumn("MP", r.magicPoints));
  columns_.push_back(numberColumn("FP", r.fatiguePoints));
  columns_.push_back(column("DB", 4, true));
  columns_.push_back(numberColumn("DEX.SR", r.dexStrikeRank));
  locationCount_ = kind.locations.size();
  for (std::size_t k = 0; k < kind.locations.size(); ++k) {
    const int armour = numberWidth(r.locationArmour[k]);
    const int hp = numberWidth(r.locationHitPoints[k]);
    const RosterCell name = rosterText(shortLocationName(kind.locations[k].name.sjis()));
    columns_.push_back(column(name.text, armour == 0 || hp == 0 ? 0 : armour + 1 + hp, true));
  }
  for (std::size_t k = 0; k < kind.weapons.size(); ++k) {
    bool nameAmbiguous = false, damageAmbiguous = false;
    weaponTexts_.push_back(rosterText(kind.weapons[k].name.sjis(), &nameAmbiguous));
    weaponTexts_.push_back(rosterText(kind.weapons[k].damage.sjis(), &damageAmbiguous));
    const std::size_t first = columns_.size();
    columns_.push_back(column("武器", weaponTexts_[2 * k].width, false, nameAmbiguous));
    columns_.push_back(numberColumn("SR", r.weaponStrikeRank[k]));
    columns_.push_back(numberColumn("a%", r.weaponAttack[k]));
    columns_.push_back(numberColumn("p%", r.weaponParry[k]));
    columns_.push_back(column("damage", weaponTexts_[2 * k + 1].width, false, damageAmbiguous));
    for (std::size_t i = first; i < columns_.size(); ++i)
      columns_[i].group = static_cast<int>(k) + 1;
  }
  columns_.push_back(column("混沌の諸相", 0, false));

  title_ = rosterText(kind.name.sjis()).text + " (" + std::to_string(kind.category) + ":" +
           std::to_string(kind.id) + ") " + std::to_string(kind.count) + "体  移動 " +
           rosterText(kind.move[0].sjis()).text + " / " + rosterText(kind.move[1].sjis()).text;
  // A creature without a second move text ends its title at the slash.
  title_.erase(title_.find_last_not_of(' ') + 1);
}

void RosterColumns::labels(RosterCells& cells) const {
  cells.cells_.resize(columns_.size());
  cells.bytes_.clear();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::size_t begin = cells.bytes_.size();
    cells.bytes_ += columns_[i].label;
    cells.cells_[i] = {begin, cells.bytes_.size(), columns_[i].labelWidth};
  }
}

void RosterColumns::cells(const IndividualReport& ind, RosterCells& cells) const {
  cells.cells_.resize(columns_.size());
  cells.bytes_.clear();
  RosterCells::Cell* cell = cells.cells_.data();
  std::size_t begin = 0;
  // Every cell through one cursor: a piece costs a comparison and a copy, and
  // a cell ends where the cursor has come to.
  json::Cursor w(cells.bytes_, cells.buffer_);
  auto endCell = [&](int width) {
    const std::size_t end = w.position();
    *cell++ = {begin, end, width};
    begin = end;
  };
  // A number, as JSON writes it ("-" for one JSON cannot hold), is as wide
  // as its bytes.
  auto value = [&w](float v) {
    if (std::isfinite(v))
      w.number(v);
    else
      w.raw('-');
  };
  auto number = [&](float v) {
    value(v);
    endCell(static_cast<int>(w.position() - begin));
  };
  auto text = [&](const RosterCell& t) {
    w.raw(t.text);
    endCell(t.width);
  };

  w.integer(ind.number);
  endCell(static_cast<int>(w.position() - begin));
  for (const float v : ind.characteristics) number(v);
  number(ind.hitPoints);
  number(ind.magicPoints);
  number(ind.fatiguePoints);
  const std::string_view bonus = ind.damageBonusText();
  w.raw(bonus.empty() ? std::string_view("-") : bonus);
  endCell(static_cast<int>(w.position() - begin));
  number(ind.dexStrikeRank);
  for (std::size_t k = 0; k < locationCount_; ++k) {
    const LocationValues& l = ind.locations[k];
    if (l.armour != 0) {
      value(l.armour);
      w.raw('/');
    }
    number(l.hitPoints);
  }
  for (std::size_t k = 0; k < weaponTexts_.size() / 2; ++k) {
    const WeaponLineValues& wl = ind.weapons[k];
    text(weaponTexts_[2 * k]);
    number(wl.strikeRank);
    number(wl.attack);
    number(wl.parry);
    text(weaponTexts_[2 * k + 1]);
  }
  // The chaos features last, appended where the other cells end.
  std::string& bytes = w.string();
  chaos_.append(ind, bytes);
  const std::string_view features = std::string_view(bytes).substr(begin);
  *cell = {begin, bytes.size(), static_cast<int>(displayWidth(features))};
}

}  // namespace bestiaron
