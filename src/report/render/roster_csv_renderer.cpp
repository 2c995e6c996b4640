// The roll as CSV.
#include "report/render/roster_csv_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "report/render/chaos_short_form.h"
#include "report/render/json_writer.h"
#include "report/render/location_name.h"
#include "report/render/roster_numbers.h"
#include "text/codec.h"

namespace bestiaron {

namespace {

constexpr const char* kRowEnd = "\r\n";

// A comma and the text of each whole number of json::kSmallLow to
// json::kSmallHigh, by its place in json::kSmallNumbers, in eight bytes
// whose last is the length: a field after the one before it in one move of
// eight bytes, whose length comes with it (the bytes past it are written
// over by what follows).
using CommaNumber = std::array<char, 8>;
constexpr auto kCommaNumbers = [] {
  std::array<CommaNumber, json::kSmallNumbers.size()> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    CommaNumber& n = numbers[i];
    n[0] = ',';
    for (std::size_t k = 0; k < 6; ++k) n[k + 1] = k < 4 ? json::kSmallNumbers[i].bytes[k] : ' ';
    n[7] = static_cast<char>(1 + json::kSmallNumbers[i].size);
  }
  return numbers;
}();
// The most bytes a number of a row takes (-9223372036854775808, and four
// bytes of json::putSmall).
constexpr std::size_t kNumberRoom = 20;
// The most bytes a text takes as a field: every byte a doubled quote, two
// quotes around them and a "'" before a formula.
constexpr std::size_t csvFieldBytes(std::size_t utf8Bytes) { return 2 * utf8Bytes + 3; }

// A creature file's text with control bytes as "?".
void appendText(std::string& out, const ReportText& text) {
  std::string printable;
  sjis::appendUtf8(printable, text.sjis(), sjis::Invalid::Printable);
  appendCsvField(out, printable);
}

void appendRange(std::string& out, const D20Range& range) {
  if (range.from <= 0) {
    out += ',';
    return;
  }
  json::appendInteger(out, range.from);
  out += ',';
  json::appendInteger(out, range.to);
}

void appendHeader(std::string& out, const RollInfo& roll, int descriptionLines) {
  out += "seed,index,kind,kindIndex,category,id,name";
  for (const char* name : kCharacteristicNames) out += std::string(",") + name;
  out +=
      ",magicPoints,fatiguePoints,hitPoints,dexStrikeRank,baseStrikeRank,damageBonus,move1,move2";
  for (int k = 1; k <= roll.maxLocations; ++k) {
    const std::string l = ",location" + std::to_string(k);
    for (const char* part : {"Name", "Melee", "Missile", "MeleeFrom", "MeleeTo", "MissileFrom",
                             "MissileTo", "Armour", "HitPoints"})
      out += l + part;
  }
  for (int k = 1; k <= 7; ++k) {
    const std::string m = ",categoryModifier" + std::to_string(k);
    out += m + "Name" + m;
  }
  for (int k = 1; k <= roll.maxSkills; ++k) {
    const std::string s = ",skill" + std::to_string(k);
    out += s + "Number" + s + "Name" + s + "Value";
  }
  for (int k = 1; k <= roll.maxWeapons; ++k) {
    const std::string w = ",weapon" + std::to_string(k);
    for (const char* part : {"Name", "Damage", "StrikeRank", "Attack", "Parry", "Armour"})
      out += w + part;
  }
  out += ",chaosLine1,chaosLine2";
  out += ",chaosBonusArmour";
  for (int k = 1; k < 8; ++k) out += ",chaosBonus" + std::string(chaosBonusName(k));
  out += ",chaosRoll";
  for (int k = 1; k <= descriptionLines; ++k) out += ",description" + std::to_string(k);
  out += kRowEnd;
}

}  // namespace

namespace {

// Whether a field must be quoted: one pass over its bytes, where a search
// for each of the four would make four.
bool needsQuotes(std::string_view utf8Text) {
  if (!utf8Text.empty() && (utf8Text.front() == ' ' || utf8Text.back() == ' ')) return true;
  for (const char c : utf8Text)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  return false;
}

// A number ("-3", "+1.5") or dice ("-1d4", "1d6+2", "2D8-1"): terms of
// digits, each a constant or NdS, joined by "+" and "-", with a sign before
// the first or none.
bool isNumberOrDice(std::string_view text) {
  auto digits = [&text](std::size_t& i) {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (;;) {
    if (!digits(i)) return false;
    if (i < text.size() && (text[i] == 'd' || text[i] == 'D')) {
      ++i;
      if (!digits(i)) return false;
    } else if (i < text.size() && text[i] == '.') {
      ++i;
      if (!digits(i)) return false;
    }
    if (i == text.size()) return true;
    if (text[i] != '+' && text[i] != '-') return false;
    ++i;
  }
}

// A spreadsheet runs a cell that begins with one of these as a formula (a
// tab or CR as well, in some): such a text gets a "'" in front, which the
// spreadsheet shows as text. A number, dice or a lone "-" (no value) stays
// a value.
bool runsAsFormula(std::string_view utf8Text) {
  if (utf8Text.empty() || utf8Text == "-") return false;
  const char c = utf8Text.front();
  if (c != '=' && c != '+' && c != '-' && c != '@' && c != '\t' && c != '\r') return false;
  return !isNumberOrDice(utf8Text);
}

}  // namespace

void appendCsvField(std::string& out, std::string_view utf8Text) {
  const bool formula = runsAsFormula(utf8Text);
  if (!needsQuotes(utf8Text)) {
    if (formula) out += '\'';
    out += utf8Text;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  for (const char c : utf8Text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void RosterCsvRenderer::beginRoll(const RollInfo& roll, std::string& out) {
  seed_.clear();
  json::appendInteger(seed_, roll.seed);
  endPiece(seed_);
  maxLocations_ = roll.maxLocations;
  maxSkills_ = roll.maxSkills;
  maxWeapons_ = roll.maxWeapons;
  maxDescription_ = roll.maxDescription;
  kindNumber_ = 0;
  appendHeader(out, roll, maxDescription_);
}

void RosterCsvRenderer::seedChanged(std::uint32_t seed) {
  seed_.clear();
  json::appendInteger(seed_, seed);
  endPiece(seed_);
}

void RosterCsvRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  ++kindNumber_;
  indexInKind_ = 0;
  head_.clear();
  json::appendInteger(head_, kind.category);
  head_ += ',';
  json::appendInteger(head_, kind.id);
  head_ += ',';
  appendText(head_, kind.name);
  move_ = ",";
  appendText(move_, kind.move[0]);
  move_ += ',';
  appendText(move_, kind.move[1]);

  locations_.clear();
  for (const KindLocation& l : kind.locations) {
    std::string& s = locations_.emplace_back(",");
    appendText(s, ReportText(unpaddedLocationName(l.name.sjis())));
    s += ',';
    appendText(s, l.melee);
    s += ',';
    appendText(s, l.missile);
    s += ',';
    appendRange(s, l.meleeRange);
    s += ',';
    appendRange(s, l.missileRange);
    s += ',';
  }
  for (std::size_t k = 0; k < 7; ++k) {
    categories_[k] = ",";
    appendText(categories_[k], kind.categoryNames[k]);
    categories_[k] += ',';
  }
  skills_.clear();
  for (const KindSkill& skill : kind.skills) {
    std::string& s = skills_.emplace_back(",");
    json::appendNumber(s, skill.number);
    s += ',';
    appendText(s, skill.name);
    s += ',';
  }
  weapons_.clear();
  for (const KindWeapon& w : kind.weapons) {
    std::string& s = weapons_.emplace_back(",");
    appendText(s, w.name);
    s += ',';
    appendText(s, w.damage);
    s += ',';
  }
  // The chaosRoll field and every description field: the row's end, one
  // piece.
  description_ = kind.chaosRoll ? ",true" : ",false";
  for (int k = 0; k < maxDescription_; ++k) {
    description_ += ',';
    if (k < static_cast<int>(kind.description.size()))
      appendText(description_, kind.description[static_cast<std::size_t>(k)]);
  }
  description_ += kRowEnd;
  for (std::string* piece : {&head_, &move_, &description_}) endPiece(*piece);
  for (std::vector<std::string>* pieces : {&locations_, &skills_, &weapons_})
    for (std::string& piece : *pieces) endPiece(piece);
  for (std::string& piece : categories_) endPiece(piece);

  // The most a row takes but for the seed, the damage bonus and the chaos
  // lines: the kind's pieces, the fields left empty, a comma and the
  // longest number for each value, and the four commas before the name,
  // the damage bonus and the chaos lines.
  const std::size_t values =
      3 + kCharacteristics + 5 + 2 * static_cast<std::size_t>(maxLocations_) + 7 +
      static_cast<std::size_t>(maxSkills_) + 4 * static_cast<std::size_t>(maxWeapons_) + 8;
  rowRoom_ = head_.size() + move_.size() + description_.size() + values * (1 + kNumberRoom) + 4 +
             9 * static_cast<std::size_t>(maxLocations_) +
             3 * static_cast<std::size_t>(maxSkills_) + 6 * static_cast<std::size_t>(maxWeapons_);
  for (const std::string& s : locations_) rowRoom_ += s.size();
  for (const std::string& s : categories_) rowRoom_ += s.size();
  for (const std::string& s : skills_) rowRoom_ += s.size();
  for (const std::string& s : weapons_) rowRoom_ += s.size();
}

void RosterCsvRenderer::individual(const KindReport& /*kind*/, const IndividualReport& ind,
                                   std::string& out) {
  // Through a cursor, as the JSON line: the row's pieces and numbers are
  // copied into one buffer kept from row to row, its room made once for the
  // whole row (rowRoom_ and the texts of the individual) so that a piece
  // is written through p without a check of its own. A value JSON would
  // write as null leaves its field empty.
  // The damage bonus without its leading blanks, as damageBonusText() gives
  // it, found without a call.
  const std::string& bonusField = ind.creature.damageBonus;
  std::size_t bonusFrom = 0;
  while (bonusFrom < bonusField.size() && bonusField[bonusFrom] == ' ') ++bonusFrom;
  const std::string_view bonus = std::string_view(bonusField).substr(bonusFrom);
  std::size_t room = rowRoom_ + seed_.size() + bonus.size() + kPieceSlack;
  for (int k = 0; k < ind.chaosLineCount; ++k)
    room += csvFieldBytes(ind.chaosLines[static_cast<std::size_t>(k)].utf8().size());
  json::Cursor row(out, rowBuffer_);
  char* p = row.reserve(room);
  // The helpers are inlined: a call would keep p in memory, loaded and
  // stored again around every byte.
  auto raw = [&p](std::string_view bytes) __attribute__((always_inline)) {
    if (bytes.empty()) return;  // whose data() may be null, which memcpy must not get
    std::memcpy(p, bytes.data(), bytes.size());
    p += bytes.size();
  };
  // A piece of the kind's, followed by kPieceSlack blanks.
  auto piece = [&p](const std::string& padded) __attribute__((always_inline)) {
    const std::size_t size = padded.size() - kPieceSlack;
    if (size <= kPieceSlack) {
      std::memcpy(p, padded.data(), kPieceSlack);
    } else if (size <= 8 * kPieceSlack) {  // a location's texts, a chaos line, most often
      for (std::size_t i = 0; i < size; i += kPieceSlack)
        std::memcpy(p + i, padded.data() + i, kPieceSlack);
    } else {
      std::memcpy(p, padded.data(), size);
    }
    p += size;
  };
  auto value = [&](float v) __attribute__((always_inline)) {
    if (const json::SmallNumberText* t = smallNumberText(v)) {
      std::memcpy(p, t->bytes, 4);
      p += t->size;
      return;
    }
    if (!std::isfinite(v)) return;
    // A fraction or a larger number through the cursor's own writer, which
    // may move what was written: the room is made again.
    row.advance(p);
    row.number(v);
    p = row.reserve(room);
  };
  auto number = [&](float v) __attribute__((always_inline)) {
    *p++ = ',';
    value(v);
  };
  auto integer = [&p](std::int64_t v) __attribute__((always_inline)) {
    *p++ = ',';
    p = putCount(p, v);
  };
  piece(seed_);
  integer(ind.number);
  integer(kindNumber_);
  integer(++indexInKind_);
  *p++ = ',';
  piece(head_);
  // Groups of values checked at once (smallNumbers) and then written each
  // from its text; any other value as before.
  std::uint32_t index[kSmallBatch], index2[kSmallBatch];
  auto small = [&p](std::uint32_t i) __attribute__((always_inline)) {
    const json::SmallNumberText& t = json::kSmallNumbers[i];
    std::memcpy(p, t.bytes, 4);
    p += t.size;
  };
  auto commaSmall = [&p](std::uint32_t i) __attribute__((always_inline)) {
    const CommaNumber& t = kCommaNumbers[i];
    std::memcpy(p, t.data(), 8);
    p += static_cast<unsigned char>(t[7]);
  };
  auto numbers = [&](const float* v, std::size_t n) __attribute__((always_inline)) {
    if (smallNumbers(v, n, index)) {
#pragma GCC unroll 8
      for (std::size_t k = 0; k < n; ++k) commaSmall(index[k]);
    } else {
      for (std::size_t k = 0; k < n; ++k) number(v[k]);
    }
  };
  numbers(ind.creature.charValue.data(), kCharacteristics);
  const float derived[5] = {ind.creature.magicPoints, ind.creature.fatiguePoints,
                            ind.creature.hitPoints, ind.creature.dexStrikeRank,
                            ind.creature.baseStrikeRank};
  numbers(derived, 5);
  *p++ = ',';
  if (bonus.size() <= 8) {
    copyShort(p, bonus.data(), bonus.size());
    p += bonus.size();
  } else {
    raw(bonus);
  }
  piece(move_);
  // The counts in locals: a store through p could change a member, as far
  // as the compiler knows, which it would load again after every one.
  const auto locations = locations_.size(), skills = skills_.size(), weapons = weapons_.size();
  const auto maxLocations = static_cast<std::size_t>(maxLocations_),
             maxSkills = static_cast<std::size_t>(maxSkills_),
             maxWeapons = static_cast<std::size_t>(maxWeapons_);
  if (smallNumbers(ind.locationArmour.data(), locations, index) &&
      smallNumbers(ind.creature.locationHp.data(), locations, index2)) {
    for (std::size_t k = 0; k < locations; ++k) {
      piece(locations_[k]);
      small(index[k]);
      commaSmall(index2[k]);
    }
  } else {
    for (std::size_t k = 0; k < locations; ++k) {
      piece(locations_[k]);
      value(ind.locationArmour[k]);
      number(ind.creature.locationHp[k]);
    }
  }
  for (std::size_t k = locations; k < maxLocations; ++k) raw(",,,,,,,,,");
  if (smallNumbers(ind.creature.categoryModifier.data(), 7, index)) {
    for (std::size_t k = 0; k < 7; ++k) {
      piece(categories_[k]);
      small(index[k]);
    }
  } else {
    for (std::size_t k = 0; k < 7; ++k) {
      piece(categories_[k]);
      value(ind.creature.categoryModifier[k]);
    }
  }
  if (smallNumbers(ind.creature.skillValue.data(), skills, index)) {
    for (std::size_t k = 0; k < skills; ++k) {
      piece(skills_[k]);
      small(index[k]);
    }
  } else {
    for (std::size_t k = 0; k < skills; ++k) {
      piece(skills_[k]);
      value(ind.creature.skillValue[k]);
    }
  }
  for (std::size_t k = skills; k < maxSkills; ++k) raw(",,,");
  for (std::size_t k = 0; k < weapons; ++k) {
    const WeaponLineValues& w = ind.weapons[k];
    piece(weapons_[k]);
    float four[4];
    static_assert(sizeof four == sizeof w);
    std::memcpy(four, &w, sizeof four);
    if (smallNumbers(four, 4, index)) {
      small(index[0]);
      commaSmall(index[1]);
      commaSmall(index[2]);
      commaSmall(index[3]);
    } else {
      value(w.strikeRank);
      number(w.attack);
      number(w.parry);
      number(w.armour);
    }
  }
  for (std::size_t k = weapons; k < maxWeapons; ++k) raw(",,,,,,");
  for (std::size_t k = 0; k < 2; ++k) {
    *p++ = ',';
    if (static_cast<int>(k) >= ind.chaosLineCount) continue;
    const std::string_view line = ind.chaosLines[k].utf8();
    const int index = ind.chaosLineIndex[k];
    if (index < 0) {
      row.advance(p);
      appendCsvField(row.string(), line);
      p = row.reserve(room);
      continue;
    }
    // A line of the table, made a field once.
    const auto at = static_cast<std::size_t>(index);
    if (at >= chaosFields_.size()) chaosFields_.resize(at + 1);
    if (chaosFields_[at].empty()) {
      appendCsvField(chaosFields_[at], line);
      endPiece(chaosFields_[at]);
    }
    piece(chaosFields_[at]);
  }
  // No chaos bonus at all (nearly every individual): the eight fields in one
  // move. A bonus of -0 is written "0" too.
#if defined(__SSE2__)
  // The bits but the signs of the eight, ORed: 0 for 0 and -0 only.
  const __m128i magnitude = _mm_set1_epi32(0x7fffffff);
  const __m128i bits =
      _mm_and_si128(_mm_or_si128(_mm_castps_si128(_mm_loadu_ps(ind.chaosBonus.data())),
                                 _mm_castps_si128(_mm_loadu_ps(ind.chaosBonus.data() + 4))),
                    magnitude);
  const bool noBonus = _mm_movemask_epi8(_mm_cmpeq_epi32(bits, _mm_setzero_si128())) == 0xFFFF;
#else
  bool noBonus = true;
  for (const float v : ind.chaosBonus) noBonus &= std::fabs(v) == 0;
#endif
  if (noBonus) {
    std::memcpy(p, ",0,0,0,0,0,0,0,0", 16);
    p += 16;
  } else {
    numbers(ind.chaosBonus.data(), ind.chaosBonus.size());
  }
  piece(description_);
  row.advance(p);
}

}  // namespace bestiaron
