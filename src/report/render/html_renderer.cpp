// The printable page of a roll.
#include "report/render/html_renderer.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "report/render/html_page_style.h"
#include "report/render/html_text.h"
#include "text/shown_number.h"

namespace bestiaron {

namespace {

using Value = HtmlPageRenderer::Value;
using CardPart = HtmlPageRenderer::CardPart;

// The title names this many kinds; an encounter of more says how many more.
constexpr std::size_t kKindsInTitle = 3;

void appendInteger(std::string& out, std::int64_t v) { out += std::to_string(v); }

// More than this many points are a blank field to write in, not boxes.
constexpr double kMostTickBoxes = 40;

// A box for each point of `value` as the sheet shows it, in groups of
// five, which the eye counts at a glance; a blank field above
// kMostTickBoxes; nothing for none.
void appendTickBoxes(std::string& out, double value) {
  const double n = std::round(value);
  if (!(n <= kMostTickBoxes)) {  // NaN too
    out += "<span class=\"fill\"></span>";
    return;
  }
  if (!(n > 0)) return;
  // The most boxes, grouped, of which a card takes the first n (each box is
  // three bytes of UTF-8, each group after the first a space more): one
  // append instead of one for each box.
  static constexpr std::string_view kBoxes = "□□□□□ □□□□□ □□□□□ □□□□□ □□□□□ □□□□□ □□□□□ □□□□□";
  static_assert(kMostTickBoxes == 40 && kBoxes.size() == 40 * 3 + 7);
  const auto boxes = static_cast<std::size_t>(n);
  out.append(kBoxes.substr(0, 3 * boxes + (boxes - 1) / 5));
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
    : tables_(tables), context_(std::move(context)) {}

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

  CardBuilder card(card_, cardEnd_, scratch_);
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

void HtmlPageRenderer::appendValue(const CardPart& part, const IndividualReport& ind,
                                   std::string& out) {
  const std::size_t i = part.index;
  switch (part.value) {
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
      for (int k = 0; k < ind.chaosLineCount; ++k) {
        out += "<p class=\"chaos\"><b>混沌の諸相：</b>";
        html::appendShiftJis(out, ind.chaosLines[static_cast<std::size_t>(k)].sjis(), scratch_);
        out += "</p>\n";
      }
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

void HtmlPageRenderer::individual(const KindReport& /*kind*/, const IndividualReport& individual,
                                  std::string& out) {
  for (const CardPart& part : card_) {
    out += part.before;
    appendValue(part, individual, out);
  }
  out += cardEnd_;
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
