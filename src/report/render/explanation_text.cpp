// The explanation as text: each line is built in Shift-JIS, where a
// character's width is its byte count, broken to 80 columns and sent out as
// UTF-8 like the sheet's own lines.
#include "report/render/explanation_text.h"

#include <algorithm>
#include <cmath>

#include "chaos/chaos_table.h"
#include "report/render/json_writer.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {

namespace {

// The words of the explanation, in Shift-JIS once. Only characters that
// every terminal draws at one width: ASCII and plainly full-width ones
// ("->", never the arrow U+2192, which is of ambiguous width).
struct Words {
  std::string heading = sjis::lit("【数値の内訳】");
  std::string chaos = sjis::lit("混沌の諸相：");
  std::string doubling = sjis::lit("２倍になる（続けて 1D95）");
  std::string rollTwice = sjis::lit("２回振る（1D95 を２回）");
  std::string noChaosRoll = sjis::lit("  振らない（--chaos off）");
  std::string armour = sjis::lit("ＡＰ");
  // This legend and the one for categories below are fixed text; the figures printed under them
  // come ready-made from the Explanation. If a rule of the calculation changes, its wording here
  // has to be changed by hand as well.
  std::string characteristics = sjis::lit("能力値 ＝ 倍率 x (ダイス + 加算) + 混沌：");
  std::string halfToEven = sjis::lit("（偶数丸め）");
  std::string damageBonus = sjis::lit("ダメージボーナス");
  std::string none = sjis::lit("なし");
  std::string stepOf = sjis::lit(" の段階 ");
  std::string baseStrikeRank = sjis::lit("基本SR");
  std::string locations = sjis::lit("身体部位 ＨＰ ＝ ＨＰ x 割合（切り上げ）：");
  std::string shareClass = sjis::lit("分類");
  std::string noShareClass = sjis::lit("分類なし 前の部位と同じ");
  std::string chaosArmour = sjis::lit(" + 混沌 ");
  std::string categories =
      sjis::lit("技能修正（主 ＝ 値 - 10、副 ＝ INT(値 / 2 - 4.5) 最大 10）：");
  std::string primary = sjis::lit("（主 ");
  std::string secondary = sjis::lit("（副 ");
  std::string close = sjis::lit("）");
  std::string skills = sjis::lit("技能 ＝ 技能修正 + 技能％：");
  std::string skill = sjis::lit("技能 ");
  std::string noCategory = sjis::lit("修正なし ");
  std::string weapons = sjis::lit("武器：");
  std::string attack = sjis::lit("攻撃 ");
  std::string parry = sjis::lit("受け ");
  std::string comma = sjis::lit("、");
  std::string noneShown = sjis::lit("（なし）");
  std::string fixed = sjis::lit("（固定）");
};

// The function-local static is built on the first call, so the conversions run once and not during
// program start-up. Callers may hold the reference for the whole run, but must copy a word before
// adding to it.
const Words& words() {
  static const Words w;
  return w;
}

// Appends `text` and blanks up to `width` bytes; a longer text stays whole.
void appendField(std::string& out, std::string_view text, std::size_t width) {
  // Bytes can stand for columns here because the text is Shift-JIS: with width 6, a name of two
  // full-width characters is 4 bytes and gets 2 blanks. Padding after conversion to UTF-8 would
  // misalign the columns.
  out.append(text);
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// "01-03", or "06" for a row of one result.
void appendRange(std::string& out, int low, int high) {
  auto twoDigits = [&out](int v) {
    // Only values below 10 are padded, so 100 keeps its three digits and a row can read "96-100".
    if (v < 10) out += '0';
    out += std::to_string(v);
  };
  twoDigits(low);
  if (high != low) {
    out += '-';
    twoDigits(high);
  }
}

// The Shift-JIS bytes of a character that no line should start with
// (closing punctuation), or end with (opening brackets).
bool closes(std::string_view c) {
  return c == "\x81\x41" || c == "\x81\x42" || c == "\x81\x6A" || c == "\x81\x76" ||
         c == "\x81\x93";
}
bool opens(std::string_view c) { return c == "\x81\x69" || c == "\x81\x75"; }

// Where a line may break between `before` and `after`: best after a comma
// or "、", else after a blank or between two full-width characters, unless
// that would start a line with closing punctuation or end one with an
// opening bracket.
enum class Break { None, Weak, Strong };
Break breakBetween(const sjis::Char& before, const sjis::Char& after) {
  // Keeping blanks with the text before them puts the break after the blank. It also makes ", " a
  // weak place: in "5, 3" the character before the 3 is a blank, while in "5,3" it is the comma,
  // and the break is strong.
  if (after.bytes == " ") return Break::None;
  if (before.bytes == "," || before.bytes == "\x81\x41") return Break::Strong;
  if (before.bytes == " ") return Break::Weak;
  return before.isPair() && after.isPair() && !closes(after.bytes) && !opens(before.bytes)
             ? Break::Weak
             : Break::None;
}

// `line` (Shift-JIS) as UTF-8 lines of at most kExplanationColumns columns:
// broken at the last comma that leaves the line at least half full, else at
// the last other place that may break, else before the character that would
// pass the edge; a continuation is indented 4 more than the line.
void appendWrapped(std::string& out, std::string_view line) {
  constexpr auto kColumns = static_cast<std::size_t>(kExplanationColumns);
  // An empty or all-blank line has no such position and gives npos; the minimum turns that into
  // the line's length.
  const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
  // The cap of 40 leaves half of an 80-column line free however deep the indent. A continuation
  // thus has room for its first character, so each cut lies beyond `start` and the loop moves on.
  const std::size_t continuation = std::min<std::size_t>(indent + 4, 40);
  std::size_t start = 0;  // of the piece of `line` on the current output line
  // Zero for the first output line, because the line's own indent is still part of the piece and
  // is counted there as ordinary characters.
  std::size_t lead = 0;   // blanks before it
  while (true) {
    std::size_t columns = lead;
    std::size_t cut = std::string_view::npos;
    // Zero means no place was found. Places are recorded only for positions beyond `start`, so the
    // test against `start` below tells a real one from the initial value.
    std::size_t strong = 0, weak = 0;  // the last places of each kind
    sjis::Char previous{};
    for (std::size_t pos = start; pos < line.size();) {
      const sjis::Char c = sjis::charAt(line, pos);
      if (pos > start) {
        const Break b = breakBetween(previous, c);
        // `columns` counts what stands before this character, including the lead. A comma reached
        // before column 40 is not taken as strong, but the next line still records it as a weak
        // place, so it can serve as a fallback.
        if (b == Break::Strong && columns >= kColumns / 2) strong = pos;
        if (b != Break::None) weak = pos;
      }
      // The break before this character has been recorded already, so the character that overflows
      // can itself begin the next line. A line of exactly 80 columns fits; a full-width character
      // at 79 columns would make 81 and forces the cut.
      if (columns + c.columns() > kColumns) {
        // A strong place wins even when a weak one lies further right. With a comma break at
        // column 50 and a blank at column 75, the line ends at the comma.
        cut = strong > start ? strong : weak > start ? weak : pos;
        break;
      }
      columns += c.columns();
      previous = c;
      // Advancing by whole characters keeps a cut from splitting a two-byte character.
      pos += c.bytes.size();
    }
    // Without a cut, npos as the length takes the rest of the line. Blanks left at the end by the
    // break are then dropped.
    std::string_view piece = line.substr(start, cut == std::string_view::npos ? cut : cut - start);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    out.append(lead, ' ');
    // Conversion comes last, since byte counts stop matching columns once the text is UTF-8.
    sjis::appendUtf8(out, piece, sjis::Invalid::Screen);
    out += '\n';
    // The newline is written before this test, so an empty line still yields one empty output
    // line.
    if (cut == std::string_view::npos) return;
    start = cut;
    while (start < line.size() && line[start] == ' ') ++start;
    // If only blanks followed the cut, stopping here avoids an extra line holding nothing but the
    // indent.
    if (start >= line.size()) return;
    lead = continuation;
  }
}

}  // namespace

// Sends the collected line to `out_` and empties the buffer, so each section starts from a blank
// line. `out_` has to be set, which append() does before the first section.
void ExplanationTextWriter::endLine() {
  appendWrapped(*out_, line_);
  line_.clear();
}

// NaN and the infinities have no form as JSON numbers, so they are written as words before the
// JSON formatter is reached.
void ExplanationTextWriter::number(float v) {
  if (std::isnan(v))
    line_ += "nan";
  else if (std::isinf(v))
    line_ += v < 0 ? "-inf" : "inf";
  else
    json::appendNumber(line_, v);
}

void ExplanationTextWriter::integer(long long v) { line_ += std::to_string(v); }

// The value is passed in instead of being looked up by index, so categories() can show the value
// stored with its own term. The index is zero-based and must lie within `charLabel`.
void ExplanationTextWriter::characteristic(int index, float value) {
  line_ += tables_.charLabel[static_cast<std::size_t>(index)];
  line_ += ' ';
  number(value);
}

void ExplanationTextWriter::chaos(const Explanation& e) {
  const Words& w = words();
  line_ += w.chaos;
  endLine();
  // With no rolls, this line stands in for the list and the loop below does nothing.
  if (e.chaosRolls.empty()) {
    line_ += w.noChaosRoll;
    endLine();
  }
  for (const ChaosRollStep& step : e.chaosRolls) {
    const ChaosRow& row = chaosTable()[static_cast<std::size_t>(step.row)];
    // Nested rolls are indented by two more columns per level: depth 0 starts after 2 blanks,
    // depth 2 after 6.
    line_.append(static_cast<std::size_t>(2 + 2 * step.depth), ' ');
    line_ += "1D";
    integer(step.sides);
    line_ += " = ";
    integer(step.result);
    line_ += " -> ";
    appendRange(line_, row.low, row.high);
    line_ += ' ';
    // There is no default case: an effect added without one here would print just its roll and the
    // row's range.
    switch (row.effect) {
      case ChaosEffect::Bonus:
        // Index 0 means armour and characteristics count from 1, hence the subtraction: 3 selects
        // `charLabel[2]`.
        line_ += step.bonusIndex == 0
                     ? w.armour
                     : tables_.charLabel[static_cast<std::size_t>(step.bonusIndex - 1)];
        line_ += " +";
        // A bonus that is rolled shows its dice and then the result; a constant one follows the
        // plus sign directly.
        if (row.rollCount > 0) {
          appendChaosDice(line_, row.dice[0]);
          line_ += " = ";
        }
        number(step.bonus);
        break;
      case ChaosEffect::Text: {
        // Each die shows its own result, separated by commas, and the last is followed by a blank
        // to set off the text. With a roll count of 0 only the text appears.
        for (int k = 0; k < row.rollCount; ++k) {
          appendChaosDice(line_, row.dice[static_cast<std::size_t>(k)]);
          line_ += " = ";
          integer(step.value[static_cast<std::size_t>(k)]);
          line_ += k + 1 < row.rollCount ? ", " : " ";
        }
        line_ += chaosRollText(step);
        break;
      }
      case ChaosEffect::Doubling:
        line_ += w.doubling;
        break;
      case ChaosEffect::RollTwice:
        line_ += w.rollTwice;
        break;
    }
    endLine();
  }
}

// Prints the stored steps without recalculating them. For multiplier 2, faces 4, 2 and 5, addend 3
// and chaos bonus 5, the line reads 2 x (3D6[4,2,5]=11 + 3) + 5 = 33.
void ExplanationTextWriter::characteristics(const Explanation& e) {
  line_ += words().characteristics;
  endLine();
  for (int i = 0; i < kCharacteristics; ++i) {
    const CharacteristicExplanation& c = e.characteristics[static_cast<std::size_t>(i)];
    line_ += "  ";
    line_ += tables_.charLabel[static_cast<std::size_t>(i)];
    line_ += "  ";
    number(c.multiplier);
    line_ += " x (";
    number(c.count);
    line_ += 'D';
    number(c.sides);
    line_ += '[';
    for (std::size_t k = 0; k < c.faces.size(); ++k) {
      // No blank follows the comma, which makes it a strong break, so a long list of faces wraps
      // between two faces.
      if (k > 0) line_ += ',';
      number(c.faces[k]);
    }
    line_ += "]=";
    number(c.diceSum);
    line_ += " + ";
    number(c.addend);
    line_ += ") + ";
    number(c.chaosBonus);
    line_ += " = ";
    number(c.value);
    endLine();
  }
}

void ExplanationTextWriter::derivedValues(const IndividualReport& r, const Explanation& e) {
  const Words& w = words();
  const auto& label = tables_.charLabel;
  // "ＳＴＲ 10 + ＣＯＮ 4".
  auto sum = [this, &r](int a, int b) {
    characteristic(a, r.creature.charValue[static_cast<std::size_t>(a)]);
    line_ += " + ";
    characteristic(b, r.creature.charValue[static_cast<std::size_t>(b)]);
  };
  // " = v", and the end of the line.
  auto equals = [this](float v) {
    line_ += " = ";
    number(v);
    endLine();
  };

  // Entries 10 to 13 of `charLabel` follow the characteristics and name the derived values: magic
  // points, fatigue, hit points and DEX strike rank, in that order.
  line_ += label[10];
  line_ += "  ";
  characteristic(kPow, r.creature.charValue[kPow]);
  equals(r.creature.magicPoints);

  line_ += label[11];
  line_ += "  ";
  sum(kStr, kCon);
  equals(r.creature.fatiguePoints);

  line_ += label[12];
  line_ += "  (";
  sum(kCon, kSiz);
  line_ += ") / 2 = ";
  number(e.hitPointHalf);
  // The arrow appears only if rounding changed the half: 10 and 13 give 11.5 -> 12, while 10 and
  // 14 give just 12. The note on rounding to even belongs to the arrow and is left out with it.
  if (e.hitPointHalf != r.creature.hitPoints) {
    line_ += " -> ";
    number(r.creature.hitPoints);
    if (e.halfToEven) line_ += w.halfToEven;
  }
  endLine();

  line_ += w.damageBonus;
  line_ += "  ";
  sum(kStr, kSiz);
  line_ += " = ";
  number(e.damageBonusSum);
  line_ += " -> ";
  const std::string_view bonus = r.damageBonusText();
  // An empty bonus text is shown as a word, so the arrow does not point at nothing.
  line_ += bonus.empty() ? std::string_view(w.none) : bonus;
  endLine();

  line_ += label[13];
  line_ += "  ";
  characteristic(kDex, r.creature.charValue[kDex]);
  line_ += w.stepOf;
  integer(e.dexStep);
  equals(r.creature.dexStrikeRank);

  line_ += w.baseStrikeRank;
  line_ += "  (";
  characteristic(kSiz, r.creature.charValue[kSiz]);
  line_ += w.stepOf;
  integer(e.sizStep);
  // The SIZ step counts one less than its number. Step 3 with a DEX strike rank of 2 reads (3 - 1)
  // + 2 = 4.
  line_ += " - 1) + ";
  line_ += label[13];
  line_ += ' ';
  number(r.creature.dexStrikeRank);
  equals(r.creature.baseStrikeRank);
}

void ExplanationTextWriter::locations(const KindReport& kind, const IndividualReport& r,
                                      const Explanation& e) {
  const Words& w = words();
  if (kind.locations.empty()) return;
  line_ += w.locations;
  endLine();
  for (std::size_t row = 0; row < kind.locations.size(); ++row) {
    // Explanations are matched to the kind's locations by position, so `e.locations` needs an
    // entry for each row, in the same order.
    const LocationExplanation& l = e.locations[row];
    line_ += "  ";
    appendField(line_, kind.locations[row].name.sjis(), 6);
    line_ += "  ";
    // Class 0 has no share of its own, so the line gives the hit points without a multiplication.
    if (l.shareClass == 0) {
      line_ += w.noShareClass;
      line_ += ' ';
      number(l.hitPoints);
    } else {
      line_ += w.shareClass;
      integer(l.shareClass);
      line_ += "  ";
      number(r.creature.hitPoints);
      line_ += " x ";
      number(l.share);
      line_ += " = ";
      number(l.product);
      // Shows the rounding up only where it had an effect: 13 x 0.25 = 3.25 -> 4, but 12 x 0.25 =
      // 3 ends there.
      if (l.product != l.hitPoints) {
        line_ += " -> ";
        number(l.hitPoints);
      }
    }
    line_ += "   ";
    line_ += w.armour;
    line_ += ' ';
    number(l.templateArmour);
    line_ += w.chaosArmour;
    number(l.chaosArmour);
    line_ += " = ";
    number(l.armour);
    endLine();
  }
}

void ExplanationTextWriter::categories(const KindReport& kind, const Explanation& e) {
  const Words& w = words();
  line_ += w.categories;
  endLine();
  // Runs over the explanation's categories, so `kind.categoryNames` must be at least as long.
  // Unlike the neighbouring sections, the heading is printed even if there are none.
  for (std::size_t k = 0; k < e.categories.size(); ++k) {
    const CategoryExplanation& category = e.categories[k];
    line_ += "  ";
    line_ += kind.categoryNames[k].sjis();
    line_ += "  ";
    for (int t = 0; t < category.termCount; ++t) {
      const InfluenceTerm& term = category.terms[static_cast<std::size_t>(t)];
      // The sign stands in front of the characteristic, and the amount in brackets keeps its own
      // sign. A first term needs no blank before its minus, as two already follow the name.
      if (isSubtracted(term.influence))
        line_ += t == 0 ? "- " : " - ";
      else if (t > 0)
        line_ += " + ";
      characteristic(term.characteristic, term.value);
      const bool primary = isPrimary(term.influence);
      line_ += primary ? w.primary : w.secondary;
      number(term.amount);
      line_ += w.close;
    }
    // Without any influence the sum would be empty, so a 0 stands on the left of the equals sign.
    if (category.termCount == 0) line_ += '0';
    line_ += " = ";
    number(category.value);
    endLine();
  }
}

void ExplanationTextWriter::skills(const KindReport& kind, const Explanation& e) {
  const Words& w = words();
  if (kind.skills.empty()) return;
  line_ += w.skills;
  endLine();
  for (std::size_t i = 0; i < kind.skills.size(); ++i) {
    const SkillExplanation& s = e.skills[i];
    line_ += "  ";
    const std::string& name = kind.skills[i].name.sjis();
    if (name.empty()) {
      // A skill without a name is listed by its number. The word is copied first because the
      // shared Words object is constant.
      std::string unnamed = w.skill;
      json::appendNumber(unnamed, kind.skills[i].number);
      appendField(line_, unnamed, 8);
    } else {
      appendField(line_, name, 8);
    }
    line_ += "  ";
    // Categories are numbered from 1 and 0 means none, so the name is found at one less than the
    // number.
    if (s.category == 0)
      line_ += w.noCategory;
    else
      line_ += kind.categoryNames[static_cast<std::size_t>(s.category - 1)].sjis() + " ";
    number(s.base);
    line_ += " + ";
    number(s.percent);
    line_ += " = ";
    number(s.value);
    line_ += '%';
    endLine();
  }
}

void ExplanationTextWriter::weapons(const KindReport& kind, const Explanation& e) {
  const Words& w = words();
  if (kind.weapons.empty()) return;
  line_ += w.weapons;
  endLine();
  // One value: its label, the line's number and how the value came of it.
  auto value = [this, &kind, &w](std::string_view label, const WeaponValueExplanation& v,
                                 bool strikeRank) {
    line_ += label;
    number(v.term);
    switch (v.rule.rule) {
      case WeaponRule::Term:
        return;
      case WeaponRule::Modifier:
        line_ += " + ";
        // This rule needs a category of 1 or more; 0, which means none for skills, would index
        // before the first name.
        line_ += kind.categoryNames[static_cast<std::size_t>(v.rule.category - 1)].sjis();
        line_ += ' ';
        number(v.added);
        break;
      case WeaponRule::BaseStrikeRank:
        line_ += " + ";
        line_ += w.baseStrikeRank;
        line_ += ' ';
        number(v.added);
        break;
      case WeaponRule::DexStrikeRank:
        line_ += " -> ";
        line_ += tables_.charLabel[13];
        line_ += ' ';
        number(v.value);
        return;
      case WeaponRule::Fixed:
        line_ += " -> ";
        number(v.value);
        // The same rule reads differently by column: a strike rank is marked as fixed, an attack,
        // parry or armour value as not shown.
        line_ += strikeRank ? w.fixed : w.noneShown;
        return;
    }
    line_ += " = ";
    number(v.value);
  };
  for (std::size_t i = 0; i < kind.weapons.size(); ++i) {
    const WeaponExplanation& weapon = e.weapons[i];
    line_ += "  ";
    line_ += kind.weapons[i].name.sjis();
    line_ += "  ";
    line_ += kind.weapons[i].damage.sjis();
    endLine();
    line_ += "    ";
    value("SR ", weapon.strikeRank, true);
    // This comma is a strong break when a label follows directly, so a long line tends to wrap
    // between two values.
    line_ += w.comma;
    value(w.attack, weapon.attack, false);
    line_ += w.comma;
    value(w.parry, weapon.parry, false);
    line_ += w.comma;
    line_ += w.armour;
    // The label is a single blank because the armour word is already on the line.
    value(" ", weapon.armour, false);
    endLine();
  }
}

void ExplanationTextWriter::append(std::string& out, const KindReport& kind,
                                   const IndividualReport& report, const Explanation& explanation) {
  // `out_` is held only for the length of this call, and the sections share it together with
  // `line_`. One writer therefore cannot serve two calls at once.
  out_ = &out;
  // Drops anything an earlier call may have left behind, for instance when an exception ended it
  // midway.
  line_.clear();
  line_ += words().heading;
  endLine();
  chaos(explanation);
  characteristics(explanation);
  derivedValues(report, explanation);
  locations(kind, report, explanation);
  categories(kind, explanation);
  skills(kind, explanation);
  weapons(kind, explanation);
  // Cleared so that no pointer to the caller's string outlives the call.
  out_ = nullptr;
}

}  // namespace bestiaron
