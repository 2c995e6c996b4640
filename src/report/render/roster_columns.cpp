// The roster's columns of one kind and the cells of each individual.
#include "report/render/roster_columns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "report/render/json_writer.h"
#include "report/render/location_name.h"
#include "report/render/roster_bounds.h"
#include "report/render/roster_numbers.h"
#include "report/render/skill_short_name.h"
#include "text/codec.h"
#include "text/display_width.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// The most bytes a number takes as JSON writes it: the 39 digits of the
// largest float and its sign, or a fraction's shortest form.
constexpr std::size_t kNumberBytes = 48;

char* putOtherValue(char* p, float v);

// A number as JSON writes it; "-" for one JSON cannot hold.
inline char* putValue(char* p, float v) {
  // Nearly every number of a creature, from the JSON writer's table of
  // their texts; the range checked before the conversion, which NaN fails.
  if (v >= static_cast<float>(json::kSmallLow) && v <= static_cast<float>(json::kSmallHigh)) {
    const auto whole = static_cast<int>(v);
    if (static_cast<float>(whole) == v) return json::putSmall(p, whole);
  }
  return putOtherValue(p, v);
}

// The rest: negative, larger, fractional and not finite values.
char* putOtherValue(char* p, float v) {
  if (std::fabs(v) < 0x1p31f) {
    const auto whole = static_cast<std::int32_t>(v);
    if (static_cast<float>(whole) == v) return std::to_chars(p, p + kNumberBytes, whole).ptr;
  }
  if (!std::isfinite(v)) {
    *p = '-';
    return p + 1;
  }
  std::string digits;
  json::appendNumber(digits, v);
  std::memcpy(p, digits.data(), digits.size());
  return p + digits.size();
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
  skillCount_ = kind.skills.size();
  for (std::size_t k = 0; k < kind.locations.size(); ++k) {
    const int armour = numberWidth(r.locationArmour[k]);
    const int hp = numberWidth(r.locationHitPoints[k]);
    const RosterCell name = rosterText(unpaddedLocationName(kind.locations[k].name.sjis()));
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
    columns_[first].fixed = true;
    columns_.back().fixed = true;
  }
  // Each skill's percentage under its short name.
  for (std::size_t k = 0; k < kind.skills.size(); ++k)
    columns_.push_back(numberColumn(skillShortName(kind.skills[k].number), r.skillValues[k]));
  columns_.push_back(column("混沌の諸相", 0, false));
  // Two numbers and a slash for a location, a number for the rest.
  cellBytes_ = columns_.size() * (2 * kNumberBytes + 1);
  for (const RosterCell& t : weaponTexts_) {
    cellBytes_ += t.text.size();
    paddedWeaponTexts_.push_back(t.text + std::string(RosterCells::kSlack, ' '));
  }

  titleName_ = rosterText(kind.name.sjis()).text;
  std::string rest = " (" + std::to_string(kind.category) + ":" + std::to_string(kind.id) + ") " +
                     std::to_string(kind.count) + "体  移動 " +
                     rosterText(kind.move[0].sjis()).text + " / " +
                     rosterText(kind.move[1].sjis()).text;
  // A creature without a second move text ends its title at the slash.
  rest.erase(rest.find_last_not_of(' ') + 1);
  titleRest_ = rest;
  title_ = titleName_ + titleRest_;
}

std::string RosterColumns::titleWithin(std::size_t columns) const {
  if (displayWidth(title_) <= columns) return title_;
  // The name cut at a character, marked by "..." where its end was.
  const std::size_t restWidth = displayWidth(titleRest_) + 3;
  const std::size_t room = columns > restWidth ? columns - restWidth : 0;
  std::size_t width = 0, end = 0;
  for (std::size_t i = 0; i < titleName_.size();) {
    const std::size_t from = i;
    utf8::decode(titleName_, i);
    width += displayWidth(std::string_view(titleName_).substr(from, i - from));
    if (width > room) break;
    end = i;
  }
  return titleName_.substr(0, end) + "..." + titleRest_;
}

void RosterColumns::labels(RosterCells& cells) const {
  cells.bytes_.clear();
  for (const RosterColumn& c : columns_) cells.bytes_ += c.label;
  cells.bytes_.append(RosterCells::kSlack, ' ');
  cells.cells_.resize(columns_.size());
  const char* text = cells.bytes_.data();
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    cells.cells_[i] = {text, columns_[i].label.size(), columns_[i].labelWidth};
    text += columns_[i].label.size();
  }
}

void RosterColumns::cells(const IndividualReport& ind, RosterCells& cells) const {
  cells.chaos_.clear();
  const std::size_t chaosWidth = chaos_.append(ind, cells.chaos_);
  const std::string_view bonus = ind.damageBonusText();
  const std::size_t room = cellBytes_ + bonus.size() + cells.chaos_.size() + RosterCells::kSlack;
  if (cells.bytes_.size() < room) cells.bytes_.resize(room);
  cells.cells_.resize(columns_.size());

  // Written through local pointers, which stay in registers where a
  // string's or a vector's would be loaded again after every byte.
  char* p = cells.bytes_.data();
  RosterCells::Cell* cell = cells.cells_.data();
  const char* begin = p;
  auto endCell = [&](int width) {
    *cell++ = {begin, static_cast<std::size_t>(p - begin), width};
    begin = p;
  };
  // A number takes a column a byte.
  auto endNumber = [&] { endCell(static_cast<int>(p - begin)); };
  auto number = [&](float v) {
    p = putValue(p, v);
    endNumber();
  };
  auto text = [&](std::string_view t, int width) {
    if (!t.empty()) std::memcpy(p, t.data(), t.size());  // an empty view may hold no pointer
    p += t.size();
    endCell(width);
  };

  p = json::Cursor::putInteger(p, ind.number);
  endNumber();
  for (const float v : ind.creature.charValue) number(v);
  number(ind.creature.hitPoints);
  number(ind.creature.magicPoints);
  number(ind.creature.fatiguePoints);
  if (bonus.empty())
    text("-", 1);
  else
    text(bonus, static_cast<int>(bonus.size()));
  number(ind.creature.dexStrikeRank);
  for (std::size_t k = 0; k < locationCount_; ++k) {
    const float armour = ind.locationArmour[k];
    if (armour != 0) {
      p = putValue(p, armour);
      *p++ = '/';
    }
    number(ind.creature.locationHp[k]);
  }
  // A text with kSlack bytes of room after it.
  auto paddedText = [&](std::size_t k) {
    const std::size_t size = weaponTexts_[k].text.size();
    const char* from = paddedWeaponTexts_[k].data();
    if (size <= RosterCells::kSlack)
      std::memcpy(p, from, RosterCells::kSlack);
    else
      std::memcpy(p, from, size);
    p += size;
    endCell(weaponTexts_[k].width);
  };
  for (std::size_t k = 0; k < weaponTexts_.size() / 2; ++k) {
    const WeaponLineValues& w = ind.weapons[k];
    paddedText(2 * k);
    number(w.strikeRank);
    number(w.attack);
    number(w.parry);
    paddedText(2 * k + 1);
  }
  for (std::size_t k = 0; k < skillCount_; ++k) number(ind.creature.skillValue[k]);
  text(cells.chaos_, static_cast<int>(chaosWidth));
}

void RosterColumns::placeholders(const std::vector<int>& widths, RosterCells& cells) const {
  cells.bytes_.clear();
  std::vector<std::size_t> sizes;
  std::size_t weaponText = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const std::size_t from = cells.bytes_.size();
    if (columns_[i].fixed)
      cells.bytes_ += weaponTexts_[weaponText++].text;
    else if (i + 1 < columns_.size())
      cells.bytes_.append(static_cast<std::size_t>(widths[i]), RosterRowTemplate::kPlaceholder);
    sizes.push_back(cells.bytes_.size() - from);
  }
  cells.bytes_.append(RosterCells::kSlack, ' ');
  cells.cells_.resize(columns_.size());
  const char* text = cells.bytes_.data();
  weaponText = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const int width =
        columns_[i].fixed ? weaponTexts_[weaponText++].width : static_cast<int>(sizes[i]);
    cells.cells_[i] = {text, sizes[i], width};
    text += sizes[i];
  }
}

bool RosterColumns::makeTemplate(std::string_view laidOut, const std::vector<int>& widths,
                                 RosterRowTemplate& out) const {
  out = RosterRowTemplate();
  std::vector<std::uint32_t> expected;
  for (std::size_t i = 0; i + 1 < columns_.size(); ++i)
    if (!columns_[i].fixed) expected.push_back(static_cast<std::uint32_t>(widths[i]));
  std::size_t at = 0;
  // The bytes from `at` to `start`, then blanks for the cell of `width` and
  // for a copy of RosterCells::kSlack bytes.
  auto segment = [&](std::size_t start, std::size_t width) {
    RosterRowTemplate::Field f;
    f.segment = static_cast<std::uint32_t>(out.segments_.size());
    f.end = static_cast<std::uint32_t>(start - at + width);
    f.width = static_cast<std::uint32_t>(width);
    f.copy = std::max<std::uint32_t>(f.end, RosterCells::kSlack);
    out.segments_.append(laidOut.substr(at, start - at));
    out.segments_.append(width + RosterCells::kSlack, ' ');
    return f;
  };
  for (;;) {
    const std::size_t start = laidOut.find(RosterRowTemplate::kPlaceholder, at);
    if (start == std::string_view::npos) break;
    std::size_t end = start;
    while (end < laidOut.size() && laidOut[end] == RosterRowTemplate::kPlaceholder) ++end;
    const std::size_t k = out.fields_.size();
    if (k == expected.size() || end - start != expected[k]) {
      out = RosterRowTemplate();
      return false;
    }
    out.fields_.push_back(segment(start, end - start));
    at = end;
  }
  if (out.fields_.size() != expected.size() || out.fields_.empty()) {
    out = RosterRowTemplate();
    return false;
  }
  out.tail_ = segment(laidOut.size(), 0);
  out.size_ = laidOut.size();
  return true;
}

char* RosterColumns::putRow(const RosterRowTemplate& row, const IndividualReport& ind, char* p,
                            bool& overflow) const {
  // Written through local pointers, which stay in registers; the helpers
  // are inlined, since a call would keep them in memory.
  const char* const segments = row.segments_.data();
  const RosterRowTemplate::Field* field = row.fields_.data();
  bool over = false;
  // The bytes before the next varying cell and the cell's blanks; returns
  // where a value of `size` bytes starts in it, right-aligned, and leaves p
  // at the cell's end. A value wider than its cell is cut (the line is
  // then laid out again).
  auto cell = [&](std::size_t & size) __attribute__((always_inline)) {
    const RosterRowTemplate::Field& f = *field++;
    const char* from = segments + f.segment;
    // In moves of kSlack bytes: a segment has as many blanks after it.
    std::memcpy(p, from, RosterCells::kSlack);
    if (f.copy > RosterCells::kSlack) [[unlikely]] {
      for (std::size_t i = RosterCells::kSlack; i < f.copy; i += RosterCells::kSlack)
        std::memcpy(p + i, from + i, RosterCells::kSlack);
    }
    if (size > f.width) [[unlikely]] {
      over = true;
      size = f.width;
    }
    char* const q = p + f.end - size;
    p += f.end;
    return q;
  };
  // A value's text made aside, for the values the table of small numbers
  // does not hold; `text` has kNumberBytes of room.
  auto copied = [&](const char* text, std::size_t size) {
    char* q = cell(size);
    std::memcpy(q, text, size);
  };
  // A small number's four bytes (its digits, then blanks) go where it
  // ends at its cell's end; the blanks land on what comes next, which is
  // written after it.
  auto number = [&](float v) __attribute__((always_inline)) {
    if (const json::SmallNumberText* t = smallNumberText(v)) {
      std::size_t size = t->size;
      std::memcpy(cell(size), t->bytes, 4);
      return;
    }
    char text[kNumberBytes];
    copied(text, static_cast<std::size_t>(putOtherValue(text, v) - text));
  };

  if (ind.number >= 0 && ind.number <= json::kSmallHigh) {
    number(static_cast<float>(ind.number));
  } else if (ind.number >= 1000 && ind.number <= 9999) {
    // Four digits, the number of most individuals of a long roll, without
    // the general writer's loop.
    std::size_t size = 4;
    putFourDigits(cell(size), static_cast<std::uint32_t>(ind.number));
  } else {
    char text[kNumberBytes];
    copied(text, static_cast<std::size_t>(json::Cursor::putInteger(text, ind.number) - text));
  }
  // Groups of values checked at once (smallNumbers), then each written
  // from its text; any other value as before.
  static_assert(kMaxLocations <= kSmallBatch && kMaxSkills <= kSmallBatch);
  std::uint32_t index[kSmallBatch], index2[kSmallBatch];
  auto small = [&](std::uint32_t i) __attribute__((always_inline)) {
    const json::SmallNumberText& t = json::kSmallNumbers[i];
    std::size_t size = t.size;
    std::memcpy(cell(size), t.bytes, 4);
  };
  auto numbers = [&](const float* v, std::size_t n) __attribute__((always_inline)) {
    if (smallNumbers(v, n, index)) {
      for (std::size_t k = 0; k < n; ++k) small(index[k]);
    } else {
      for (std::size_t k = 0; k < n; ++k) number(v[k]);
    }
  };
  numbers(ind.creature.charValue.data(), kCharacteristics);
  // HP, MP, FP and DEX.SR checked at once too (the damage bonus, a text,
  // stands between FP and DEX.SR).
  const float derived[4] = {ind.creature.hitPoints, ind.creature.magicPoints,
                            ind.creature.fatiguePoints, ind.creature.dexStrikeRank};
  const bool derivedSmall = smallNumbers(derived, 4, index2);
  if (derivedSmall) {
    small(index2[0]);
    small(index2[1]);
    small(index2[2]);
  } else {
    number(derived[0]);
    number(derived[1]);
    number(derived[2]);
  }
  // The damage bonus without its leading blanks, as damageBonusText() gives
  // it, found without a call.
  const std::string& bonusField = ind.creature.damageBonus;
  std::size_t bonusFrom = 0;
  while (bonusFrom < bonusField.size() && bonusField[bonusFrom] == ' ') ++bonusFrom;
  const std::string_view bonus = std::string_view(bonusField).substr(bonusFrom);
  if (bonus.empty()) {
    copied("-", 1);
  } else {
    std::size_t size = bonus.size();
    char* q = cell(size);  // size is now at most the cell's width
    if (size <= 8)
      copyShort(q, bonus.data(), size);
    else
      std::memcpy(q, bonus.data(), size);
  }
  if (derivedSmall)
    small(index2[3]);
  else
    number(derived[3]);
  const std::size_t locations = locationCount_;
  if (smallNumbers(ind.locationArmour.data(), locations, index) &&
      smallNumbers(ind.creature.locationHp.data(), locations, index2)) {
    constexpr auto kZero = static_cast<std::uint32_t>(-json::kSmallLow);  // 0's place
    for (std::size_t k = 0; k < locations; ++k) {
      if (index[k] == kZero) {
        small(index2[k]);
        continue;
      }
      const json::SmallNumberText& a = json::kSmallNumbers[index[k]];
      const json::SmallNumberText& h = json::kSmallNumbers[index2[k]];
      std::size_t size = a.size + 1 + h.size;
      char* q = cell(size);
      std::memcpy(q, a.bytes, 4);
      q += a.size;
      *q++ = '/';
      std::memcpy(q, h.bytes, 4);
    }
  } else {
    for (std::size_t k = 0; k < locationCount_; ++k) {
      const float armour = ind.locationArmour[k];
      const float hp = ind.creature.locationHp[k];
      if (armour == 0) {
        number(hp);
        continue;
      }
      const json::SmallNumberText* a = smallNumberText(armour);
      const json::SmallNumberText* h = smallNumberText(hp);
      if (a != nullptr && h != nullptr) {
        std::size_t size = a->size + 1 + h->size;
        char* q = cell(size);
        std::memcpy(q, a->bytes, 4);
        q += a->size;
        *q++ = '/';
        std::memcpy(q, h->bytes, 4);
        continue;
      }
      char text[2 * kNumberBytes + 1];
      char* e = putValue(text, armour);
      *e++ = '/';
      e = putValue(e, hp);
      copied(text, static_cast<std::size_t>(e - text));
    }
  }
  for (std::size_t k = 0; k < weaponTexts_.size() / 2; ++k) {
    // A weapon's four values checked at once (its armour, which the roster
    // leaves out, with them).
    const WeaponLineValues& w = ind.weapons[k];
    float four[4];
    static_assert(sizeof four == sizeof w);
    std::memcpy(four, &w, sizeof four);
    if (smallNumbers(four, 4, index)) {
      small(index[0]);
      small(index[1]);
      small(index[2]);
    } else {
      number(w.strikeRank);
      number(w.attack);
      number(w.parry);
    }
  }
  numbers(ind.creature.skillValue.data(), skillCount_);
  const RosterRowTemplate::Field& tail = row.tail_;
  if (tail.copy == RosterCells::kSlack)
    std::memcpy(p, segments + tail.segment, RosterCells::kSlack);
  else
    std::memcpy(p, segments + tail.segment, tail.copy);
  overflow = over;
  return p + tail.end;
}

}  // namespace bestiaron
