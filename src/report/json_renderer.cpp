// The JSON lines of a roll.
#include "report/json_renderer.h"

#include "report/json_writer.h"

namespace bestiaron {

namespace {

// The members of the characteristics and of the chaos bonuses, each with
// what stands before it.
constexpr const char* kCharacteristicKeys[kCharacteristics] = {
    "{\"STR\":", ",\"CON\":", ",\"SIZ\":", ",\"INT\":", ",\"POW\":", ",\"DEX\":", ",\"APP\":"};
constexpr const char* kBonusKeys[kCharacteristics] = {
    ",\"STR\":", ",\"CON\":", ",\"SIZ\":", ",\"INT\":", ",\"POW\":", ",\"DEX\":", ",\"APP\":"};

void appendRange(std::string& out, const D20Range& range) {
  if (range.from <= 0) {
    out.append("null");
    return;
  }
  out += '[';
  json::appendInteger(out, range.from);
  out += ',';
  json::appendInteger(out, range.to);
  out += ']';
}

}  // namespace

void JsonLinesRenderer::beginRoll(const RollInfo& roll, std::string& /*out*/) {
  seed_.clear();
  json::appendInteger(seed_, roll.seed);
}

void JsonLinesRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  head_ = "{\"seed\":" + seed_ + ",\"index\":";

  afterIndex_ = ",\"category\":";
  json::appendInteger(afterIndex_, kind.category);
  afterIndex_ += ",\"id\":";
  json::appendInteger(afterIndex_, kind.id);
  afterIndex_ += ",\"name\":";
  json::appendString(afterIndex_, kind.name.utf8());
  afterIndex_ += ",\"characteristics\":";

  move_ = ",\"move\":[";
  json::appendString(move_, kind.move[0].utf8());
  move_ += ',';
  json::appendString(move_, kind.move[1].utf8());
  move_ += "],\"hitLocations\":[";

  locations_.clear();
  for (const KindLocation& l : kind.locations) {
    std::string& s = locations_.emplace_back(locations_.empty() ? "{\"name\":" : ",{\"name\":");
    json::appendString(s, l.name.utf8());
    s += ",\"melee\":";
    json::appendString(s, l.melee.utf8());
    s += ",\"missile\":";
    json::appendString(s, l.missile.utf8());
    s += ",\"meleeRange\":";
    appendRange(s, l.meleeRange);
    s += ",\"missileRange\":";
    appendRange(s, l.missileRange);
    s += ",\"armour\":";
  }

  for (std::size_t k = 0; k < categories_.size(); ++k) {
    std::string& s = categories_[k];
    s = k == 0 ? "],\"categoryModifiers\":[{\"name\":" : "},{\"name\":";
    json::appendString(s, kind.categoryNames[k].utf8());
    s += ",\"value\":";
  }

  skills_.clear();
  for (const KindSkill& skill : kind.skills) {
    std::string& s = skills_.emplace_back(skills_.empty() ? "{\"number\":" : ",{\"number\":");
    json::appendNumber(s, skill.number);
    s += ",\"name\":";
    json::appendString(s, skill.name.utf8());
    s += ",\"value\":";
  }

  weapons_.clear();
  for (const KindWeapon& w : kind.weapons) {
    std::string& s = weapons_.emplace_back(weapons_.empty() ? "{\"name\":" : ",{\"name\":");
    json::appendString(s, w.name.utf8());
    s += ",\"damage\":";
    json::appendString(s, w.damage.utf8());
    s += ",\"strikeRank\":";
  }

  tail_ = "}},\"description\":[";
  for (std::size_t i = 0; i < kind.description.size(); ++i) {
    if (i > 0) tail_ += ',';
    json::appendString(tail_, kind.description[i].utf8());
  }
  tail_ += "]}\n";
}

void JsonLinesRenderer::individual(const KindReport& /*kind*/, const IndividualReport& ind,
                                   std::string& out) {
  out += head_;
  json::appendInteger(out, ind.number);
  out += afterIndex_;
  for (int i = 0; i < kCharacteristics; ++i) {
    out += kCharacteristicKeys[i];
    json::appendNumber(out, ind.characteristics[static_cast<std::size_t>(i)]);
  }
  out += "},\"magicPoints\":";
  json::appendNumber(out, ind.magicPoints);
  out += ",\"fatiguePoints\":";
  json::appendNumber(out, ind.fatiguePoints);
  out += ",\"hitPoints\":";
  json::appendNumber(out, ind.hitPoints);
  out += ",\"dexStrikeRank\":";
  json::appendNumber(out, ind.dexStrikeRank);
  out += ",\"baseStrikeRank\":";
  json::appendNumber(out, ind.baseStrikeRank);
  out += ",\"damageBonus\":";
  const std::string_view bonus = ind.damageBonusText();
  if (bonus.empty())
    out += "null";
  else
    json::appendString(out, bonus);
  out += move_;
  for (std::size_t r = 0; r < locations_.size(); ++r) {
    out += locations_[r];
    json::appendNumber(out, ind.locations[r].armour);
    out += ",\"hitPoints\":";
    json::appendNumber(out, ind.locations[r].hitPoints);
    out += '}';
  }
  for (std::size_t k = 0; k < categories_.size(); ++k) {
    out += categories_[k];
    json::appendNumber(out, ind.categoryModifiers[k]);
  }
  out += "}],\"skills\":[";
  for (std::size_t i = 0; i < skills_.size(); ++i) {
    out += skills_[i];
    json::appendNumber(out, ind.skillValues[i]);
    out += '}';
  }
  out += "],\"weapons\":[";
  for (std::size_t i = 0; i < weapons_.size(); ++i) {
    const WeaponLineValues& v = ind.weapons[i];
    out += weapons_[i];
    json::appendNumber(out, v.strikeRank);
    out += ",\"attack\":";
    json::appendNumber(out, v.attack);
    out += ",\"parry\":";
    json::appendNumber(out, v.parry);
    out += ",\"armour\":";
    json::appendNumber(out, v.armour);
    out += '}';
  }
  out += "],\"chaos\":{\"lines\":[";
  json::appendString(out, ind.chaosLines[0].utf8());
  if (ind.chaosLineCount == 2) {
    out += ',';
    json::appendString(out, ind.chaosLines[1].utf8());
  }
  out += "],\"bonus\":{\"armour\":";
  json::appendNumber(out, ind.chaosBonus[0]);
  for (int i = 0; i < kCharacteristics; ++i) {
    out += kBonusKeys[i];
    json::appendNumber(out, ind.chaosBonus[static_cast<std::size_t>(i) + 1]);
  }
  out += tail_;
}

}  // namespace bestiaron
