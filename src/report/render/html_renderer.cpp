// The printable page of a roll.
#include "report/render/html_renderer.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "report/render/html_page_style.h"
#include "report/render/html_text.h"
#include "report/render/json_writer.h"
#include "text/shown_number.h"

namespace bestiaron {

namespace {

using Value = HtmlPageRenderer::Value;
using CardPart = HtmlPageRenderer::CardPart;
using Op = HtmlPageRenderer::Op;

// The title names this many kinds; an encounter of more says how many more.
constexpr std::size_t kKindsInTitle = 3;

void appendInteger(std::string& out, std::int64_t v) { out += std::to_string(v); }

// More than this many points are a blank field to write in, not boxes.
constexpr double kMostTickBoxes = 40;
constexpr std::string_view kFillField = "<span class=\"fill\"></span>";
// The most boxes, grouped, of which a card takes the first n (each box is
// three bytes of UTF-8, each group after the first a space more), and a
// byte to spare for a copy of 128 bytes.
constexpr std::size_t kBoxBytes = 128;
constexpr char kPaddedBoxes[] = "□□□□□ □□□□□ □□□□□ □□□□□ □□□□□ □□□□□ □□□□□ □□□□□ ";
constexpr std::string_view kBoxes(kPaddedBoxes, 40 * 3 + 7);
static_assert(kMostTickBoxes == 40 && sizeof kPaddedBoxes == kBoxBytes + 1);

// A box for each point of `value` as the sheet shows it, in groups of
// five, which the eye counts at a glance; a blank field above
// kMostTickBoxes; nothing for none.
void appendTickBoxes(std::string& out, double value) {
  const double n = std::round(value);
  if (!(n <= kMostTickBoxes)) {  // NaN too
    out += kFillField;
    return;
  }
  if (!(n > 0)) return;
  // One append instead of one for each box.
  const auto boxes = static_cast<std::size_t>(n);
  out.append(kBoxes.substr(0, 3 * boxes + (boxes - 1) / 5));
}

// The markup of a chaos line: `line` is Shift-JIS.
void appendChaosParagraph(std::string& out, std::string_view line, std::string& scratch) {
  out += "<p class=\"chaos\"><b>混沌の諸相：</b>";
  html::appendShiftJis(out, line, scratch);
  out += "</p>\n";
}

void appendKindTitle(std::string& out, const KindReport& kind, std::string& scratch) {
  html::appendShiftJis(out, kind.name.sjis(), scratch);
  if (kind.count != 1) {
    out += " ×";
    appendInteger(out, kind.count);
  }
}

// The parts of a card: HTML as it stands, texts of the kind escaped, and
// the places of the individual's values.
class CardBuilder {
 public:
  CardBuilder(std::vector<CardPart>& parts, std::string& end, std::string& scratch)
      : parts_(parts), end_(end), scratch_(scratch) {
    parts_.clear();
    end_.clear();
  }
  ~CardBuilder() { end_ = std::move(pending_); }

  CardBuilder& html(std::string_view markup) {
    pending_ += markup;
    return *this;
  }
  CardBuilder& text(const std::string& sjisText) {
    html::appendShiftJis(pending_, sjisText, scratch_);
    return *this;
  }
  CardBuilder& utf8(std::string_view text) {
    html::appendText(pending_, text);
    return *this;
  }
  CardBuilder& value(Value value, std::size_t index = 0) {
    parts_.push_back({std::move(pending_), value, static_cast<std::uint8_t>(index)});
    pending_.clear();
    return *this;
  }
  // <td>value</td>, and a unit after it.
  CardBuilder& cell(Value value, std::size_t index = 0, std::string_view unit = "") {
    return html("<td>").value(value, index).html(unit).html("</td>");
  }

 private:
  std::vector<CardPart>& parts_;
  std::string& end_;
  std::string& scratch_;
  std::string pending_;
};

// The seven characteristics beside movement, the points, the DEX strike
// rank and the damage bonus: the left-hand column of the sheet, folded in
// two.
void buildCharacteristics(CardBuilder& card, const KindReport& kind, const BuiltInTables& tables) {
  static constexpr Value kRight[] = {Value::MagicPoints, Value::FatiguePoints, Value::HitPoints,
                                     Value::DexStrikeRank, Value::DamageBonus};
  card.html("<table class=\"ch\"><tbody>");
  for (std::size_t i = 0; i < kCharacteristics; ++i) {
    card.html("<tr><th>").text(tables.charLabel[i]).html("</th>").cell(Value::Characteristic, i);
    if (i < 2) {
      // 移動１ and 移動２, texts of the kind.
      card.html("<th>").text(tables.charLabel[8 + i]).html("</th><td class=\"t\">");
      card.text(kind.move[i].sjis()).html("</td>");
    } else {
      card.html("<th>");
      if (i < 6)
        card.text(tables.charLabel[8 + i]);
      else
        card.utf8("ＤＢ");
      card.html("</th>").cell(kRight[i - 2]);
    }
    card.html("</tr>");
  }
  card.html("</tbody></table>");
}

// Boxes for the total hit points, the magic points and the fatigue points
// (their numbers stand beside the characteristics), on a line of their own
// below the tables.
void buildPointTicks(CardBuilder& card) {
  card.html("<p class=\"pts\">");
  for (const auto& [label, ticks] :
       {std::pair{"ＨＰ", Value::HitPointTicks}, std::pair{"ＭＰ", Value::MagicPointTicks},
        std::pair{"ＦＰ", Value::FatiguePointTicks}})
    card.html("<span><b>").utf8(label).html("</b> ").value(ticks).html("</span>\n");
  card.html("</p>\n");
}

void buildLocations(CardBuilder& card, const KindReport& kind) {
  if (kind.locations.empty()) return;
  card.html(
      "<table class=\"loc\"><thead><tr><th>身体部位</th><th>近接</th><th>発射</th><th>ap</th>"
      "<th>hp</th><th>傷</th></tr></thead><tbody>");
  for (std::size_t r = 0; r < kind.locations.size(); ++r) {
    const KindLocation& l = kind.locations[r];
    card.html("<tr><th>").text(l.name.sjis()).html("</th><td class=\"t\">").text(l.melee.sjis());
    card.html("</td><td class=\"t\">").text(l.missile.sjis()).html("</td>");
    card.cell(Value::LocationArmour, r).cell(Value::LocationHitPoints, r);
    card.html("<td class=\"tk\">").value(Value::LocationTicks, r).html("</td></tr>");
  }
  card.html("</tbody></table>");
}

// Two skills to a row, as on the sheet.
void buildSkills(CardBuilder& card, const KindReport& kind) {
  if (kind.skills.empty()) return;
  card.html("<table class=\"sk\"><thead><tr><th colspan=\"4\">技能</th></tr></thead><tbody>");
  for (std::size_t i = 0; i < kind.skills.size(); ++i) {
    if (i % 2 == 0) card.html("<tr>");
    card.html("<th>").text(kind.skills[i].name.sjis()).html("</th>").cell(Value::Skill, i, "%");
    if (i % 2 == 1 || i + 1 == kind.skills.size()) card.html("</tr>");
  }
  card.html("</tbody></table>");
}

void buildWeapons(CardBuilder& card, const KindReport& kind) {
  if (kind.weapons.empty()) return;
  card.html(
      "<table class=\"wp\"><thead><tr><th>武器</th><th>SR</th><th>a%</th><th>p%</th><th>ap</th>"
      "<th>damage</th></tr></thead><tbody>");
  for (std::size_t i = 0; i < kind.weapons.size(); ++i) {
    card.html("<tr><td class=\"t\">").text(kind.weapons[i].name.sjis()).html("</td>");
    card.cell(Value::WeaponStrikeRank, i).cell(Value::WeaponAttack, i);
    card.cell(Value::WeaponParry, i).cell(Value::WeaponArmour, i);
    card.html("<td class=\"t\">").text(kind.weapons[i].damage.sjis()).html("</td></tr>");
  }
  card.html("</tbody></table>");
}

void buildCategoryModifiers(CardBuilder& card, const KindReport& kind) {
  card.html("<table class=\"cm\"><thead><tr>");
  for (const ReportText& name : kind.categoryNames)
    card.html("<th>").text(name.sjis()).html("</th>");
  card.html("</tr></thead><tbody><tr>");
  for (std::size_t k = 0; k < kind.categoryNames.size(); ++k)
    card.cell(Value::CategoryModifier, k, "%");
  card.html("</tr></tbody></table>");
}

}  // namespace

HtmlPageRenderer::HtmlPageRenderer(const BuiltInTables& tables, HtmlPageContext context)
    : tables_(tables), context_(std::move(context)) {
  IndividualReport none;
  none.chaosLineCount = 0;
  appendValue(Value::Chaos, 0, none, noChaosHtml_);
}

void HtmlPageRenderer::beginRoll(const RollInfo& roll, std::string& out) {
  out += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  static_assert(kKindsInTitle <= kRollKindsNamed, "the roll names the kinds the title shows");
  for (std::size_t k = 0; k < roll.firstKinds.size() && k < kKindsInTitle; ++k) {
    if (k > 0) out += "、";
    appendKindTitle(out, roll.firstKinds[k], scratch_);
  }
  if (roll.kindCount > kKindsInTitle) {
    out += " ほか";
    appendInteger(out, static_cast<std::int64_t>(roll.kindCount - kKindsInTitle));
    out += "種";
  }
  out += " - ";
  html::appendText(out, context_.programName);
  out += "</title>\n<style>";
  out += kHtmlPageStyle;
  out += "</style>\n</head>\n<body>\n<header class=\"roll\">\n<h1>";
  html::appendText(out, context_.programName);
  out += "</h1>\n<p>シード：";
  appendInteger(out, roll.seed);
  for (const std::uint32_t seed : roll.laterSeeds) {
    out += "、";
    appendInteger(out, seed);
  }
  if (roll.skip > 0) {
    out +=
        roll.individuals == 1 ? "　この個体の前に引いた乱数：" : "　最初の個体の前に引いた乱数：";
    out += std::to_string(roll.skip);
  }
  out += "　";
  appendInteger(out, roll.individuals);
  out += "体</p>\n";
  if (!context_.rollAgainCommand.empty()) {
    out += "<p>もう一度振るには：<code>";
    html::appendText(out, context_.rollAgainCommand);
    out += "</code></p>\n";
  }
  out += "</header>\n<main>\n";
}

void HtmlPageRenderer::beginKind(const KindReport& kind, std::string& out) {
  if (leadOpen_) out += "</div>\n";
  if (kindOpen_) out += "</div>\n</section>\n";
  kindOpen_ = true;
  // The heading and the first card in one block that a printed page does
  // not break; on a screen the block is no box of its own.
  leadOpen_ = true;
  out += "<section class=\"kind\">\n<div class=\"cards\">\n<div class=\"lead\">\n<header>\n<h2>";
  html::appendShiftJis(out, kind.name.sjis(), scratch_);
  out += "</h2>\n<p class=\"facts\">カテゴリー：";
  appendInteger(out, kind.category);
  if (kind.category >= 1 && kind.category <= 3) {
    out += ' ';
    html::appendText(out, context_.categoryNames[static_cast<std::size_t>(kind.category - 1)]);
  }
  out += "　ID：";
  appendInteger(out, kind.id);
  out += "　";
  appendInteger(out, kind.count);
  out += "体";
  if (!kind.chaosRoll) out += "　混沌の諸相：振らない";
  out += "</p>\n";
  if (!kind.description.empty()) {
    out += "<p class=\"desc\">";
    for (std::size_t i = 0; i < kind.description.size(); ++i) {
      if (i > 0) out += "<br>\n";
      html::appendShiftJis(out, kind.description[i].sjis(), scratch_);
    }
    out += "</p>\n";
  }
  out += "</header>\n";

  {
    CardBuilder card(card_, cardEnd_, scratch_);  // whose end is cardEnd_ once it is gone
    card.html("<article class=\"card\">\n<h3><span class=\"no\">").value(Value::Number);
    card.html("</span>").text(kind.name.sjis()).html("</h3>\n<div class=\"body\">\n");
    buildCharacteristics(card, kind, tables_);
    buildLocations(card, kind);
    card.html("<div class=\"col\">");
    buildSkills(card, kind);
    buildWeapons(card, kind);
    buildCategoryModifiers(card, kind);
    card.html("</div>\n</div>\n");
    buildPointTicks(card);
    card.value(Value::Chaos).html("</article>\n");
  }
  buildTemplate();
}

void HtmlPageRenderer::appendValue(Value value, std::size_t i, const IndividualReport& ind,
                                   std::string& out) {
  switch (value) {
    case Value::Number:
      appendInteger(out, ind.number);
      break;
    case Value::Characteristic:
      appendShownNumber(out, ind.creature.charValue[i]);
      break;
    case Value::MagicPoints:
      appendShownNumber(out, ind.creature.magicPoints);
      break;
    case Value::FatiguePoints:
      appendShownNumber(out, ind.creature.fatiguePoints);
      break;
    case Value::HitPoints:
      appendShownNumber(out, ind.creature.hitPoints);
      break;
    case Value::DexStrikeRank:
      appendShownNumber(out, ind.creature.dexStrikeRank);
      break;
    case Value::DamageBonus:
      html::appendText(out, ind.damageBonusText());
      break;
    case Value::LocationArmour:
      appendShownNumber(out, ind.locationArmour[i]);
      break;
    case Value::LocationHitPoints:
      appendShownNumber(out, ind.creature.locationHp[i]);
      break;
    case Value::Skill:
      appendShownNumber(out, ind.creature.skillValue[i]);
      break;
    case Value::CategoryModifier:
      appendShownNumber(out, ind.creature.categoryModifier[i]);
      break;
    case Value::WeaponStrikeRank:
      appendShownNumber(out, ind.weapons[i].strikeRank);
      break;
    case Value::WeaponAttack:
      appendShownNumber(out, ind.weapons[i].attack);
      break;
    case Value::WeaponParry:
      appendShownNumber(out, ind.weapons[i].parry);
      break;
    case Value::WeaponArmour:
      appendShownNumber(out, ind.weapons[i].armour);
      break;
    case Value::Chaos:
      // Without a chaos roll, as the sheet says it.
      if (ind.chaosLineCount == 0) {
        out += "<p class=\"chaos\"><b>混沌の諸相：</b>";
        out += kNoChaosFeatures;
        out += "</p>\n";
      }
      for (int k = 0; k < ind.chaosLineCount; ++k)
        appendChaosParagraph(out, ind.chaosLines[static_cast<std::size_t>(k)].sjis(), scratch_);
      break;
    case Value::LocationTicks:
      appendTickBoxes(out, ind.creature.locationHp[i]);
      break;
    case Value::HitPointTicks:
      appendTickBoxes(out, ind.creature.hitPoints);
      break;
    case Value::MagicPointTicks:
      appendTickBoxes(out, ind.creature.magicPoints);
      break;
    case Value::FatiguePointTicks:
      appendTickBoxes(out, ind.creature.fatiguePoints);
      break;
  }
}

void HtmlPageRenderer::cardByParts(const IndividualReport& individual, std::string& out) {
  for (const CardPart& part : card_) {
    out += part.before;
    appendValue(part.value, part.index, individual, out);
  }
  out += cardEnd_;
}

namespace {

// The bytes a slot's value takes at most when the template writes it
// itself: a number of the table, the most boxes, a short damage bonus. A
// value of another length goes through writeValueByParts, which makes room
// for it.
std::size_t templateBytes(Op op) {
  switch (op) {
    case Op::ShortShown:
    case Op::Shown:
      return 4;
    case Op::Ticks:
      return kBoxBytes;
    case Op::Number:
      return 20;
    case Op::DamageBonus:
      return 16;
    case Op::Chaos:
    case Op::End:
      break;
  }
  return 0;
}

// A part of up to this many bytes is copied as 32, 64 or this many bytes,
// reaching past its end: the template's text has them after its last part,
// and a card's room after its last value.
constexpr std::size_t kSpareBytes = 128;

// Where a value the template writes as a number or boxes lies in the
// report, or null for the others.
const float* floatOf(Value value, std::size_t i, const IndividualReport& ind) {
  switch (value) {
    case Value::Characteristic:
      return &ind.creature.charValue[i];
    case Value::MagicPoints:
    case Value::MagicPointTicks:
      return &ind.creature.magicPoints;
    case Value::FatiguePoints:
    case Value::FatiguePointTicks:
      return &ind.creature.fatiguePoints;
    case Value::HitPoints:
    case Value::HitPointTicks:
      return &ind.creature.hitPoints;
    case Value::DexStrikeRank:
      return &ind.creature.dexStrikeRank;
    case Value::LocationArmour:
      return &ind.locationArmour[i];
    case Value::LocationHitPoints:
    case Value::LocationTicks:
      return &ind.creature.locationHp[i];
    case Value::Skill:
      return &ind.creature.skillValue[i];
    case Value::CategoryModifier:
      return &ind.creature.categoryModifier[i];
    case Value::WeaponStrikeRank:
      return &ind.weapons[i].strikeRank;
    case Value::WeaponAttack:
      return &ind.weapons[i].attack;
    case Value::WeaponParry:
      return &ind.weapons[i].parry;
    case Value::WeaponArmour:
      return &ind.weapons[i].armour;
    case Value::Number:
    case Value::DamageBonus:
    case Value::Chaos:
      break;
  }
  return nullptr;
}

Op opOf(Value value) {
  switch (value) {
    case Value::Number:
      return Op::Number;
    case Value::DamageBonus:
      return Op::DamageBonus;
    case Value::Chaos:
      return Op::Chaos;
    case Value::LocationTicks:
    case Value::HitPointTicks:
    case Value::MagicPointTicks:
    case Value::FatiguePointTicks:
      return Op::Ticks;
    default:
      return Op::Shown;
  }
}

// `v` as a whole number of json::kSmallNumbers' range: then it shows as
// appendShownNumber shows it (-0 as 0), and is as many boxes as
// appendTickBoxes draws.
bool tableWhole(float v, int& whole) {
  // SSE's conversion, which gives INT_MIN for NaN and for what int cannot
  // hold (where static_cast is undefined), so that the one comparison after
  // it finds them all: INT_MIN's float is none of them but -2^31, which
  // lies beyond the table.
#if defined(__SSE2__)
  whole = _mm_cvttss_si32(_mm_set_ss(v));
#else
  // The same without SSE: INT_MIN for NaN and for what int cannot hold.
  whole = v >= -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v)
                                                   : std::numeric_limits<int>::min();
#endif
  return static_cast<float>(whole) == v &&
         static_cast<unsigned>(whole - json::kSmallLow) <=
             static_cast<unsigned>(json::kSmallHigh - json::kSmallLow);
}

// The bytes of ASCII that html::appendText copies as they are.
constexpr std::array<bool, 256> makePlainAscii() {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x7F; ++b) plain[static_cast<std::size_t>(b)] = true;
  for (const char c : {'&', '<', '>', '"'}) plain[static_cast<std::size_t>(c)] = false;
  return plain;
}
constexpr auto kPlainAscii = makePlainAscii();

// `bytes` at p in `card`, with room made for them and `rest` bytes after
// them; returns the end.
char* place(std::string& card, char* p, std::string_view bytes, std::size_t rest) {
  const auto used = static_cast<std::size_t>(p - card.data());
  if (card.size() - used < bytes.size() + rest) card.resize(used + bytes.size() + rest);
  p = card.data() + used;
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return p + bytes.size();
}

}  // namespace

// The card's parts, as the template: the parts' texts side by side and the
// room every value takes when the template writes it itself.
void HtmlPageRenderer::buildTemplate() {
  text_.clear();
  slots_.clear();
  // A value lies at the same offset in every report: found in this one.
  const IndividualReport probe;
  const auto* base = reinterpret_cast<const char*>(&probe);
  for (const CardPart& part : card_) {
    Slot& slot = slots_.emplace_back();
    slot.before = static_cast<std::uint32_t>(part.before.size());
    slot.op = opOf(part.value);
    if (slot.op == Op::Shown && slot.before <= 32) slot.op = Op::ShortShown;
    slot.value = part.value;
    slot.index = part.index;
    if (const float* at = floatOf(part.value, part.index, probe))
      slot.offset = static_cast<std::uint32_t>(reinterpret_cast<const char*>(at) - base);
    text_ += part.before;
  }
  slots_.push_back({static_cast<std::uint32_t>(cardEnd_.size()), 0, 0, Op::End, Value::Number, 0});
  text_ += cardEnd_;
  text_.append(kSpareBytes, '\0');
  std::size_t rest = kSpareBytes;
  for (auto slot = slots_.rbegin(); slot != slots_.rend(); ++slot) {
    slot->rest = static_cast<std::uint32_t>(rest);
    rest += slot->before + templateBytes(slot->op);
  }
  if (cardBuffer_.size() < rest) cardBuffer_.resize(rest);
}

char* HtmlPageRenderer::writeValueByParts(const Slot& slot, const IndividualReport& ind,
                                          std::string& card, char* p) {
  valueText_.clear();
  appendValue(slot.value, slot.index, ind, valueText_);
  return place(card, p, valueText_, slot.rest);
}

// Each chaos line of the table as its paragraph made once; a text that is
// not one of them, part by part.
char* HtmlPageRenderer::writeChaos(const IndividualReport& ind, std::size_t rest, std::string& card,
                                   char* p) {
  if (ind.chaosLineCount == 0) return place(card, p, noChaosHtml_, rest);
  for (std::size_t k = 0; k < static_cast<std::size_t>(ind.chaosLineCount); ++k) {
    const int index = ind.chaosLineIndex[k];
    if (index < 0) {
      valueText_.clear();
      appendChaosParagraph(valueText_, ind.chaosLines[k].sjis(), scratch_);
      p = place(card, p, valueText_, rest);
      continue;
    }
    const auto at = static_cast<std::size_t>(index);
    if (at >= chaosHtml_.size()) chaosHtml_.resize(at + 1);
    if (chaosHtml_[at].empty())
      appendChaosParagraph(chaosHtml_[at], ind.chaosLines[k].sjis(), scratch_);
    p = place(card, p, chaosHtml_[at], rest);
  }
  return p;
}

// A card is nearly all the kind's text, with some sixty short values
// between its parts; written part by part (an append each, a switch over
// the values, a call to format each number), the parts' bookkeeping cost
// twice what the bytes do. The template writes into room made once for the
// card (kept from one card to the next, then appended to the page whole:
// room made in the page itself would be cleared first, which costs more
// than the copy): each part of up to 128 bytes a copy of a fixed size, each
// number of the table (nearly all of them) from json::kSmallNumbers, the
// boxes as a copy of the most boxes cut to their length, each chaos line of
// the table its paragraph made once. What it cannot write so (a number not
// whole or beyond the table, a damage bonus with more than plain ASCII or
// longer than 16 bytes, a chaos text not of the table) goes through the
// parts' own formatting, with room made for it; cardByParts is the card as
// it was, which the tests hold this to.
void HtmlPageRenderer::individual(const KindReport& /*kind*/, const IndividualReport& individual,
                                  std::string& out) {
  std::string& card = cardBuffer_;
  char* p = card.data();
  const char* text = text_.data();
  const auto* base = reinterpret_cast<const char*>(&individual);
  for (const Slot& slot : slots_) {
    if (slot.op == Op::ShortShown) {  // most of them: a cell's markup and a number
      std::memcpy(p, text, 32);
      p += slot.before;
      text += slot.before;
      float v;
      std::memcpy(&v, base + slot.offset, sizeof v);
      int whole;
      if (tableWhole(v, whole))
        p = json::putSmall(p, whole);
      else
        p = writeValueByParts(slot, individual, card, p);
      continue;
    }
    // Most parts are a few cells' markup, which a copy of a fixed size past
    // the part's end moves in a few instructions, where a call of memcpy
    // costs more than its copy; the long ones (a table's head) by memcpy.
    if (slot.before <= 32)
      std::memcpy(p, text, 32);
    else if (slot.before <= 64)
      std::memcpy(p, text, 64);
    else if (slot.before <= kSpareBytes)
      std::memcpy(p, text, kSpareBytes);
    else
      std::memcpy(p, text, slot.before);
    p += slot.before;
    text += slot.before;
    if (slot.op == Op::Shown) {
      float v;
      std::memcpy(&v, base + slot.offset, sizeof v);
      int whole;
      if (tableWhole(v, whole))
        p = json::putSmall(p, whole);
      else
        p = writeValueByParts(slot, individual, card, p);
      continue;
    }
    switch (slot.op) {
      case Op::ShortShown:
      case Op::Shown:
        break;
      case Op::Ticks: {
        float v;
        std::memcpy(&v, base + slot.offset, sizeof v);
        int n;
        if (!tableWhole(v, n)) {
          p = writeValueByParts(slot, individual, card, p);
        } else if (n > kMostTickBoxes) {
          std::memcpy(p, kFillField.data(), kFillField.size());
          p += kFillField.size();
        } else if (n > 0) {
          std::memcpy(p, kPaddedBoxes, kBoxBytes);
          p += 3 * n + (n - 1) / 5;
        }
        break;
      }
      case Op::Number:
        p = json::Cursor::putInteger(p, individual.number);
        break;
      case Op::DamageBonus: {
        const std::string_view bonus = individual.damageBonusText();
        bool plain = bonus.size() <= templateBytes(Op::DamageBonus);
        for (std::size_t k = 0; plain && k < bonus.size(); ++k) {
          plain = kPlainAscii[static_cast<unsigned char>(bonus[k])];
          p[k] = bonus[k];
        }
        if (plain)
          p += bonus.size();
        else
          p = writeValueByParts(slot, individual, card, p);
        break;
      }
      case Op::Chaos:
        p = writeChaos(individual, slot.rest, card, p);
        break;
      case Op::End:
        break;
    }
  }
  out.append(card.data(), static_cast<std::size_t>(p - card.data()));
  if (leadOpen_) out += "</div>\n";
  leadOpen_ = false;
}

void HtmlPageRenderer::endRoll(std::string& out) {
  if (leadOpen_) out += "</div>\n";
  leadOpen_ = false;
  if (kindOpen_) out += "</div>\n</section>\n";
  kindOpen_ = false;
  out += "</main>\n</body>\n</html>\n";
}

}  // namespace bestiaron
