// The explanation as JSON, written as nlohmann's dump() writes the same
// object (compact, members in this order).
#include "report/render/explanation_json.h"

#include <string_view>

#include "chaos/chaos_table.h"
#include "report/render/json_writer.h"

namespace bestiaron {

namespace {

// Appends the members of one object: key(...) writes the separator and the
// name, then the caller writes the value.
class Members {
 public:
  explicit Members(std::string& out) : out_(out) { out_ += '{'; }
  // `name` is one of this file's own member names, which need no escapes.
  std::string& key(std::string_view name) {
    out_ += first_ ? "\"" : ",\"";
    first_ = false;
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void number(std::string_view name, float v) { json::appendNumber(key(name), v); }
  void integer(std::string_view name, std::int64_t v) { json::appendInteger(key(name), v); }
  void text(std::string_view name, std::string_view utf8) { json::appendString(key(name), utf8); }
  void flag(std::string_view name, bool v) { key(name) += v ? "true" : "false"; }
  void close() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

// An array of `count` elements, each written by each(i).
template <class Each>
void appendArray(std::string& out, std::size_t count, Each each) {
  out += '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    each(i);
  }
  out += ']';
}

const char* effectName(ChaosEffect effect) {
  switch (effect) {
    case ChaosEffect::Bonus:
      return "bonus";
    case ChaosEffect::Text:
      return "text";
    case ChaosEffect::Doubling:
      return "doubling";
    case ChaosEffect::RollTwice:
      return "rollTwice";
  }
  return "";
}

// "AP" for the armour bonus, "STR" to "APP" for the characteristics.
const char* bonusName(int index) { return index == 0 ? "AP" : kCharacteristicNames[index - 1]; }

void appendChaosRoll(std::string& out, const ChaosRollStep& step, std::string& utf8) {
  const ChaosRow& row = chaosTable()[static_cast<std::size_t>(step.row)];
  Members m(out);
  m.integer("depth", step.depth);
  m.integer("sides", step.sides);
  m.integer("result", step.result);
  std::string& range = m.key("range");
  range += '[';
  json::appendInteger(range, row.low);
  range += ',';
  json::appendInteger(range, row.high);
  range += ']';
  m.text("effect", effectName(row.effect));
  std::string& rolls = m.key("rolls");
  appendArray(rolls, static_cast<std::size_t>(row.rollCount), [&](std::size_t k) {
    Members roll(rolls);
    utf8.clear();
    appendChaosDice(utf8, row.dice[k]);
    roll.text("dice", utf8);
    roll.integer("value", step.value[k]);
    roll.close();
  });
  if (step.bonusIndex >= 0) {
    std::string& bonus = m.key("bonus");
    Members b(bonus);
    b.text("target", bonusName(step.bonusIndex));
    b.number("amount", step.bonus);
    b.close();
  } else {
    m.key("bonus") += "null";
  }
  if (row.effect == ChaosEffect::RollTwice) {
    m.key("text") += "null";
  } else {
    utf8.clear();
    sjis::appendUtf8(utf8, chaosRollText(step));
    m.text("text", utf8);
  }
  m.close();
}

void appendCharacteristic(std::string& out, const CharacteristicExplanation& c) {
  Members m(out);
  m.number("count", c.count);
  m.number("sides", c.sides);
  m.number("addend", c.addend);
  m.number("multiplier", c.multiplier);
  std::string& faces = m.key("faces");
  appendArray(faces, c.faces.size(), [&](std::size_t k) { json::appendNumber(faces, c.faces[k]); });
  m.number("diceSum", c.diceSum);
  m.number("chaosBonus", c.chaosBonus);
  m.number("value", c.value);
  m.close();
}

const char* influenceName(Influence influence) {
  switch (influence) {
    case Influence::Primary:
    case Influence::SubtractedPrimary:
      return "primary";
    case Influence::Secondary:
    case Influence::SubtractedSecondary:
      return "secondary";
    case Influence::None:
      break;
  }
  return "";
}

// The rule of one weapon value; `fixed` names a constant ("none" for attack,
// parry and armour, "fixed" for a strike rank).
void appendWeaponValue(std::string& out, const WeaponValueExplanation& v, const KindReport& kind,
                       const char* fixed) {
  Members m(out);
  m.number("term", v.term);
  switch (v.rule.rule) {
    case WeaponRule::Term:
      m.text("rule", "term");
      break;
    case WeaponRule::Modifier:
      m.text("rule", "modifier");
      m.text("category", kind.categoryNames[static_cast<std::size_t>(v.rule.category - 1)].utf8());
      m.number("modifier", v.added);
      break;
    case WeaponRule::BaseStrikeRank:
      m.text("rule", "baseStrikeRank");
      m.number("baseStrikeRank", v.added);
      break;
    case WeaponRule::DexStrikeRank:
      m.text("rule", "dexStrikeRank");
      m.number("dexStrikeRank", v.added);
      break;
    case WeaponRule::Fixed:
      m.text("rule", fixed);
      break;
  }
  m.number("value", v.value);
  m.close();
}

void appendChaos(Members& m, const Explanation& e) {
  std::string& rolls = m.key("chaos");
  std::string utf8;
  appendArray(rolls, e.chaosRolls.size(),
              [&](std::size_t k) { appendChaosRoll(rolls, e.chaosRolls[k], utf8); });
}

void appendCharacteristics(Members& m, const Explanation& e) {
  Members c(m.key("characteristics"));
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    appendCharacteristic(c.key(kCharacteristicNames[i]), e.characteristics[i]);
  c.close();
}

void appendDerivedValues(Members& m, const IndividualReport& r, const Explanation& e) {
  const auto& c = r.creature.charValue;
  {
    Members mp(m.key("magicPoints"));
    mp.number("POW", c[kPow]);
    mp.number("value", r.creature.magicPoints);
    mp.close();
  }
  {
    Members fp(m.key("fatiguePoints"));
    fp.number("STR", c[kStr]);
    fp.number("CON", c[kCon]);
    fp.number("value", r.creature.fatiguePoints);
    fp.close();
  }
  {
    Members hp(m.key("hitPoints"));
    hp.number("CON", c[kCon]);
    hp.number("SIZ", c[kSiz]);
    hp.number("half", e.hitPointHalf);
    hp.flag("halfToEven", e.halfToEven);
    hp.number("value", r.creature.hitPoints);
    hp.close();
  }
  {
    Members db(m.key("damageBonus"));
    db.number("STR", c[kStr]);
    db.number("SIZ", c[kSiz]);
    db.number("sum", e.damageBonusSum);
    const std::string_view text = r.damageBonusText();
    if (text.empty())
      db.key("value") += "null";
    else
      db.text("value", text);
    db.close();
  }
  {
    Members dex(m.key("dexStrikeRank"));
    dex.number("DEX", c[kDex]);
    dex.integer("step", e.dexStep);
    dex.number("value", r.creature.dexStrikeRank);
    dex.close();
  }
  {
    Members base(m.key("baseStrikeRank"));
    base.number("SIZ", c[kSiz]);
    base.integer("sizStep", e.sizStep);
    base.number("dexStrikeRank", r.creature.dexStrikeRank);
    base.number("value", r.creature.baseStrikeRank);
    base.close();
  }
}

void appendLocations(Members& m, const KindReport& kind, const Explanation& e) {
  std::string& out = m.key("hitLocations");
  appendArray(out, kind.locations.size(), [&](std::size_t r) {
    const LocationExplanation& l = e.locations[r];
    Members loc(out);
    loc.text("name", kind.locations[r].name.utf8());
    loc.integer("shareClass", l.shareClass);
    loc.number("share", l.share);
    loc.number("product", l.product);
    loc.number("hitPoints", l.hitPoints);
    Members armour(loc.key("armour"));
    armour.number("template", l.templateArmour);
    armour.number("chaos", l.chaosArmour);
    armour.number("value", l.armour);
    armour.close();
    loc.close();
  });
}

void appendCategories(Members& m, const KindReport& kind, const Explanation& e) {
  std::string& out = m.key("categoryModifiers");
  appendArray(out, e.categories.size(), [&](std::size_t k) {
    const CategoryExplanation& category = e.categories[k];
    Members cat(out);
    cat.text("name", kind.categoryNames[k].utf8());
    std::string& terms = cat.key("terms");
    appendArray(terms, static_cast<std::size_t>(category.termCount), [&](std::size_t t) {
      const InfluenceTerm& term = category.terms[t];
      Members tm(terms);
      tm.text("characteristic",
              kCharacteristicNames[static_cast<std::size_t>(term.characteristic)]);
      tm.number("value", term.value);
      tm.text("influence", influenceName(term.influence));
      tm.flag("subtracted", isSubtracted(term.influence));
      tm.number("amount", term.amount);
      tm.close();
    });
    cat.number("value", category.value);
    cat.close();
  });
}

void appendSkills(Members& m, const KindReport& kind, const Explanation& e) {
  std::string& out = m.key("skills");
  appendArray(out, kind.skills.size(), [&](std::size_t i) {
    const SkillExplanation& s = e.skills[i];
    Members skill(out);
    skill.number("number", kind.skills[i].number);
    skill.text("name", kind.skills[i].name.utf8());
    if (s.category == 0)
      skill.key("category") += "null";
    else
      skill.text("category", kind.categoryNames[static_cast<std::size_t>(s.category - 1)].utf8());
    skill.number("base", s.base);
    skill.number("percent", s.percent);
    skill.number("value", s.value);
    skill.close();
  });
}

void appendWeapons(Members& m, const KindReport& kind, const Explanation& e) {
  std::string& out = m.key("weapons");
  appendArray(out, kind.weapons.size(), [&](std::size_t i) {
    const WeaponExplanation& w = e.weapons[i];
    Members weapon(out);
    weapon.text("name", kind.weapons[i].name.utf8());
    appendWeaponValue(weapon.key("strikeRank"), w.strikeRank, kind, "fixed");
    appendWeaponValue(weapon.key("attack"), w.attack, kind, "none");
    appendWeaponValue(weapon.key("parry"), w.parry, kind, "none");
    appendWeaponValue(weapon.key("armour"), w.armour, kind, "none");
    weapon.close();
  });
}

}  // namespace

void appendExplanationJson(std::string& out, const KindReport& kind, const IndividualReport& report,
                           const Explanation& explanation) {
  Members m(out);
  appendChaos(m, explanation);
  appendCharacteristics(m, explanation);
  appendDerivedValues(m, report, explanation);
  appendLocations(m, kind, explanation);
  appendCategories(m, kind, explanation);
  appendSkills(m, kind, explanation);
  appendWeapons(m, kind, explanation);
  m.close();
}

}  // namespace bestiaron
