// The explanation as JSON, written as nlohmann's dump() writes the same
// object (compact, members in this order).
#include "report/render/explanation_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "chaos/chaos_table.h"
#include "report/render/json_writer.h"

namespace bestiaron {

namespace {

// A fractional value costs a few thousand instructions to write as dump()
// does (shortest decimal, then the check of Grisu2's choice), and a roll
// writes the same few again and again (a location's share, the products of
// the usual hit points, halves): their texts are kept, each in the slot its
// bits hash to, with the cursor's buffer, from one individual to the next.
struct JsonMemory final : ExplanationWriterMemory {
  struct Fraction {
    std::uint32_t bits = 0;
    std::uint8_t size = 0;  // 0 for an empty slot
    char text[31];
  };
  static constexpr int kSlotBits = 7;
  std::array<Fraction, std::size_t{1} << kSlotBits> fractions{};
  std::string buffer;

  Fraction& slot(std::uint32_t bits) {
    return fractions[(bits * 0x9E3779B1u) >> (32 - kSlotBits)];  // Fibonacci hashing
  }
};

JsonMemory& jsonMemory(const Explanation& explanation) {
  auto* memory = dynamic_cast<JsonMemory*>(explanation.writerMemory.get());
  if (memory == nullptr) {
    auto made = std::make_unique<JsonMemory>();
    memory = made.get();
    explanation.writerMemory = std::move(made);
  }
  return *memory;
}

// The pieces of the explanation, written through json_writer's cursor (a
// piece costs a comparison and a copy, where the string's own append costs
// a call and a check of its own; a member name of a known length is a copy
// of fixed size).
class Writer {
 public:
  Writer(std::string& out, JsonMemory& memory) : memory_(memory), cursor_(out, memory.buffer) {}

  void raw(char c) { cursor_.raw(c); }
  void raw(std::string_view bytes) { cursor_.raw(bytes); }
  template <std::size_t N>
  void literal(const char (&bytes)[N]) {
    cursor_.literal(bytes);
  }
  // `"name":`, after a comma when `comma`, made room for once.
  template <std::size_t N>
  void name(const char (&name)[N], bool comma) {
    char* p = cursor_.reserve(N + 3);
    *p = ',';
    p += comma;
    *p++ = '"';
    std::memcpy(p, name, N - 1);
    p += N - 1;
    *p++ = '"';
    *p++ = ':';
    cursor_.advance(p);
  }
  void integer(std::int64_t v) { cursor_.integer(v); }
  void number(float v) {
    std::int32_t whole;
    if (json::Cursor::smallWhole(v, whole))
      cursor_.integer(whole);
    else
      fraction(v);
  }
  void text(std::string_view utf8) { cursor_.string(utf8); }
  // One of this file's own names ("STR", "primary"), which need no escapes.
  void word(std::string_view ascii) {
    char* p = cursor_.reserve(ascii.size() + 2);
    *p++ = '"';
    std::memcpy(p, ascii.data(), ascii.size());
    p += ascii.size();
    *p++ = '"';
    cursor_.advance(p);
  }

 private:
  void fraction(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    JsonMemory::Fraction& f = memory_.slot(bits);
    if (f.size != 0 && f.bits == bits) return raw({f.text, f.size});
    // The cursor writes a fraction into the string itself, where its text
    // is read back.
    const std::size_t before = cursor_.string().size();
    cursor_.number(v);
    const std::string& out = cursor_.string();
    const std::size_t size = out.size() - before;
    if (size <= sizeof f.text) {
      f.bits = bits;
      f.size = static_cast<std::uint8_t>(size);
      std::memcpy(f.text, out.data() + before, size);
    }
  }

  JsonMemory& memory_;
  json::Cursor cursor_;
};

// Writes the members of one object: key(...) writes the separator and the
// name, then the caller writes the value.
class Members {
 public:
  explicit Members(Writer& w) : w_(w) { w_.raw('{'); }
  // `name` is one of this file's own member names, which need no escapes:
  // `"name":` after the first, `,"name":` after the others.
  template <std::size_t N>
  Writer& key(const char (&name)[N]) {
    w_.name(name, !first_);
    first_ = false;
    return w_;
  }
  // A name known only when the line is written (a characteristic's).
  Writer& key(std::string_view name) {
    w_.raw(first_ ? std::string_view("\"") : std::string_view(",\""));
    first_ = false;
    w_.raw(name);
    w_.literal("\":");
    return w_;
  }
  template <class Name>
  void number(const Name& name, float v) {
    key(name).number(v);
  }
  template <class Name>
  void integer(const Name& name, std::int64_t v) {
    key(name).integer(v);
  }
  template <class Name>
  void text(const Name& name, std::string_view utf8) {
    key(name).text(utf8);
  }
  template <class Name>
  void word(const Name& name, std::string_view ascii) {
    key(name).word(ascii);
  }
  template <std::size_t N>
  void flag(const char (&name)[N], bool v) {
    if (v)
      key(name).literal("true");
    else
      key(name).literal("false");
  }
  void close() { w_.raw('}'); }

 private:
  Writer& w_;
  bool first_ = true;
};

// An array of `count` elements, each written by each(i).
template <class Each>
void appendArray(Writer& out, std::size_t count, Each each) {
  out.raw('[');
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out.raw(',');
    each(i);
  }
  out.raw(']');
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

void appendChaosRoll(Writer& out, const ChaosRollStep& step, std::string& utf8) {
  const ChaosRow& row = chaosTable()[static_cast<std::size_t>(step.row)];
  Members m(out);
  m.integer("depth", step.depth);
  m.integer("sides", step.sides);
  m.integer("result", step.result);
  Writer& range = m.key("range");
  range.raw('[');
  range.integer(row.low);
  range.raw(',');
  range.integer(row.high);
  range.raw(']');
  m.word("effect", effectName(row.effect));
  Writer& rolls = m.key("rolls");
  appendArray(rolls, static_cast<std::size_t>(row.rollCount), [&](std::size_t k) {
    Members roll(rolls);
    utf8.clear();
    appendChaosDice(utf8, row.dice[k]);
    roll.text("dice", utf8);
    roll.integer("value", step.value[k]);
    roll.close();
  });
  if (step.bonusIndex >= 0) {
    Writer& bonus = m.key("bonus");
    Members b(bonus);
    b.word("target", bonusName(step.bonusIndex));
    b.number("amount", step.bonus);
    b.close();
  } else {
    m.key("bonus").literal("null");
  }
  if (row.effect == ChaosEffect::RollTwice) {
    m.key("text").literal("null");
  } else {
    utf8.clear();
    sjis::appendUtf8(utf8, chaosRollText(step));
    m.text("text", utf8);
  }
  m.close();
}

void appendCharacteristic(Writer& out, const CharacteristicExplanation& c) {
  Members m(out);
  m.number("count", c.count);
  m.number("sides", c.sides);
  m.number("addend", c.addend);
  m.number("multiplier", c.multiplier);
  Writer& faces = m.key("faces");
  appendArray(faces, c.faces.size(), [&](std::size_t k) { faces.number(c.faces[k]); });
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
void appendWeaponValue(Writer& out, const WeaponValueExplanation& v, const KindReport& kind,
                       const char* fixed) {
  Members m(out);
  m.number("term", v.term);
  switch (v.rule.rule) {
    case WeaponRule::Term:
      m.word("rule", "term");
      break;
    case WeaponRule::Modifier:
      m.word("rule", "modifier");
      m.text("category", kind.categoryNames[static_cast<std::size_t>(v.rule.category - 1)].utf8());
      m.number("modifier", v.added);
      break;
    case WeaponRule::BaseStrikeRank:
      m.word("rule", "baseStrikeRank");
      m.number("baseStrikeRank", v.added);
      break;
    case WeaponRule::DexStrikeRank:
      m.word("rule", "dexStrikeRank");
      m.number("dexStrikeRank", v.added);
      break;
    case WeaponRule::Fixed:
      m.word("rule", fixed);
      break;
  }
  m.number("value", v.value);
  m.close();
}

void appendChaos(Members& m, const Explanation& e) {
  Writer& rolls = m.key("chaos");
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
      db.key("value").literal("null");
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
  Writer& out = m.key("hitLocations");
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
  Writer& out = m.key("categoryModifiers");
  appendArray(out, e.categories.size(), [&](std::size_t k) {
    const CategoryExplanation& category = e.categories[k];
    Members cat(out);
    cat.text("name", kind.categoryNames[k].utf8());
    Writer& terms = cat.key("terms");
    appendArray(terms, static_cast<std::size_t>(category.termCount), [&](std::size_t t) {
      const InfluenceTerm& term = category.terms[t];
      Members tm(terms);
      tm.word("characteristic",
              kCharacteristicNames[static_cast<std::size_t>(term.characteristic)]);
      tm.number("value", term.value);
      tm.word("influence", influenceName(term.influence));
      tm.flag("subtracted", isSubtracted(term.influence));
      tm.number("amount", term.amount);
      tm.close();
    });
    cat.number("value", category.value);
    cat.close();
  });
}

void appendSkills(Members& m, const KindReport& kind, const Explanation& e) {
  Writer& out = m.key("skills");
  appendArray(out, kind.skills.size(), [&](std::size_t i) {
    const SkillExplanation& s = e.skills[i];
    Members skill(out);
    skill.number("number", kind.skills[i].number);
    skill.text("name", kind.skills[i].name.utf8());
    if (s.category == 0)
      skill.key("category").literal("null");
    else
      skill.text("category", kind.categoryNames[static_cast<std::size_t>(s.category - 1)].utf8());
    skill.number("base", s.base);
    skill.number("percent", s.percent);
    skill.number("value", s.value);
    skill.close();
  });
}

void appendWeapons(Members& m, const KindReport& kind, const Explanation& e) {
  Writer& out = m.key("weapons");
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
  Writer w(out, jsonMemory(explanation));
  Members m(w);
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
