// The JSON lines of a roll.
#include "report/json_renderer.h"

#include "report/explanation_json.h"
#include "report/json_writer.h"

namespace bestiaron {

namespace {

// A range starting at 0 or below is written as null; otherwise from 3 to 5 gives [3,5], both ends
// as they stand in the range.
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

// `before` (the member's name with its punctuation), then a text.
void appendText(std::string& out, std::string_view before, const ReportText& text) {
  out += before;
  json::appendString(out, text.utf8());
}

// The piece of the next object of an array: "{" for its first, ",{" after.
std::string& nextObject(std::vector<std::string>& pieces) {
  // The test for empty runs before the new piece is added, so only the first object goes without a
  // comma. The reference holds until the next call, which may move the strings: finish one piece
  // before asking for another.
  return pieces.emplace_back(pieces.empty() ? "{" : ",{");
}

}  // namespace

// Writes nothing to the output. It prepares what stays the same for the whole roll, and must run
// before beginKind, which copies seed_ into the head of the line.
void JsonLinesRenderer::beginRoll(const RollInfo& roll, std::string& /*out*/) {
  kindNumber_ = 0;
  seed_.clear();
  json::appendInteger(seed_, roll.seed);
  // The characteristics' members, each with what stands before it: in their
  // own object and after the armour among the chaos bonuses.
  for (std::size_t i = 0; i < kCharacteristicNames.size(); ++i) {
    const std::string name = std::string("\"") + kCharacteristicNames[i] + "\":";
    // The first key also opens the object, since afterIndex_ ends right after "characteristics":.
    // The bonus keys all start with a comma because the armour stands before them.
    characteristicKeys_[i] = (i == 0 ? "{" : ",") + name;
    bonusKeys_[i] = "," + name;
  }
}

// Cuts the line into fixed pieces, each ending where a value of the individual belongs, so names
// are escaped once per kind and not once per line. Nothing is written here: a kind with a count of
// 0 gives no line but still takes a number.
void JsonLinesRenderer::beginKind(const KindReport& kind, std::string& /*out*/) {
  head_ = "{\"seed\":" + seed_ + ",\"index\":";

  afterIndex_ = ",\"category\":";
  json::appendInteger(afterIndex_, kind.category);
  afterIndex_ += ",\"id\":";
  json::appendInteger(afterIndex_, kind.id);
  appendText(afterIndex_, ",\"name\":", kind.name);
  afterIndex_ += ",\"characteristics\":";

  move_.clear();
  appendText(move_, ",\"move\":[", kind.move[0]);
  appendText(move_, ",", kind.move[1]);
  // The array is opened here and closed by the first category piece, so a kind without locations
  // still gives a valid [].
  move_ += "],\"hitLocations\":[";

  locations_.clear();
  for (const KindLocation& l : kind.locations) {
    std::string& s = nextObject(locations_);
    appendText(s, "\"name\":", l.name);
    appendText(s, ",\"melee\":", l.melee);
    appendText(s, ",\"missile\":", l.missile);
    s += ",\"meleeRange\":";
    appendRange(s, l.meleeRange);
    s += ",\"missileRange\":";
    appendRange(s, l.missileRange);
    s += ",\"armour\":";
  }

  for (std::size_t k = 0; k < categories_.size(); ++k) {
    categories_[k].clear();
    // Each piece closes what came before it: the first the hitLocations array, the later ones the
    // previous category's object. The last object is closed in individual.
    appendText(categories_[k], k == 0 ? "],\"categoryModifiers\":[{\"name\":" : "},{\"name\":",
               kind.categoryNames[k]);
    categories_[k] += ",\"value\":";
  }

  skills_.clear();
  for (const KindSkill& skill : kind.skills) {
    std::string& s = nextObject(skills_);
    s += "\"number\":";
    json::appendNumber(s, skill.number);
    appendText(s, ",\"name\":", skill.name);
    s += ",\"value\":";
  }

  weapons_.clear();
  for (const KindWeapon& w : kind.weapons) {
    std::string& s = nextObject(weapons_);
    appendText(s, "\"name\":", w.name);
    appendText(s, ",\"damage\":", w.damage);
    s += ",\"strikeRank\":";
  }

  // Counted up before tail_ is built, which holds the number as text; the first kind is 1.
  ++kindNumber_;
  indexInKind_ = 0;
  // The two braces close "bonus" and then "chaos", both left open by individual.
  tail_ = "}},\"description\":[";
  for (std::size_t i = 0; i < kind.description.size(); ++i)
    appendText(tail_, i == 0 ? "" : ",", kind.description[i]);
  tail_ += "],\"kind\":";
  json::appendInteger(tail_, kindNumber_);
  tail_ += ",\"kindIndex\":";
  end_ = kind.chaosRoll ? ",\"chaosRoll\":true}\n" : ",\"chaosRoll\":false}\n";
}

// Joins the pieces of the last beginKind with this individual's values, so `ind` must belong to
// that kind. The order of the calls is the syntax of the line: many pieces close a bracket that an
// earlier one opened.
void JsonLinesRenderer::individual(const KindReport& kind, const IndividualReport& ind,
                                   std::string& out) {
  json::Cursor line(out, lineBuffer_);
  // `before` (what stands before the value in the line), then the value.
  auto number = [&line](std::string_view before, float v) { line.number(before, v); };
  line.raw(head_);
  line.integer(ind.number);
  line.raw(afterIndex_);
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    number(characteristicKeys_[i], ind.creature.charValue[i]);
  number("},\"magicPoints\":", ind.creature.magicPoints);
  number(",\"fatiguePoints\":", ind.creature.fatiguePoints);
  number(",\"hitPoints\":", ind.creature.hitPoints);
  number(",\"dexStrikeRank\":", ind.creature.dexStrikeRank);
  number(",\"baseStrikeRank\":", ind.creature.baseStrikeRank);
  line.literal(",\"damageBonus\":");
  const std::string_view bonus = ind.damageBonusText();
  if (bonus.empty())
    line.literal("null");
  else
    line.string(bonus);
  line.raw(move_);
  // The number of pieces, not the individual, decides how many rows are read; piece r goes with
  // row r of the armour and the hit points.
  for (std::size_t r = 0; r < locations_.size(); ++r) {
    number(locations_[r], ind.locationArmour[r]);
    number(",\"hitPoints\":", ind.creature.locationHp[r]);
    line.raw('}');
  }
  for (std::size_t k = 0; k < categories_.size(); ++k)
    number(categories_[k], ind.creature.categoryModifier[k]);
  line.literal("}],\"skills\":[");
  for (std::size_t i = 0; i < skills_.size(); ++i) {
    number(skills_[i], ind.creature.skillValue[i]);
    line.raw('}');
  }
  line.literal("],\"weapons\":[");
  for (std::size_t i = 0; i < weapons_.size(); ++i) {
    const WeaponLineValues& v = ind.weapons[i];
    number(weapons_[i], v.strikeRank);
    number(",\"attack\":", v.attack);
    number(",\"parry\":", v.parry);
    number(",\"armour\":", v.armour);
    line.raw('}');
  }
  line.literal("],\"chaos\":{\"lines\":[");
  for (int k = 0; k < ind.chaosLineCount; ++k) {
    if (k > 0) line.raw(',');
    line.string(ind.chaosLines[static_cast<std::size_t>(k)].utf8());
  }
  number("],\"bonus\":{\"armour\":", ind.chaosBonus[0]);
  // Shifted by one because index 0 is the armour: STR is characteristic 0 but bonus 1.
  for (std::size_t i = 0; i < kCharacteristics; ++i) number(bonusKeys_[i], ind.chaosBonus[i + 1]);
  line.raw(tail_);
  // Counted up before writing, so the first individual of each kind is 1, while ind.number above
  // comes from the caller.
  line.integer(++indexInKind_);
  if (ind.explanation == nullptr) {
    line.raw(end_);
    return;
  }
  // The explanation is the line's last member: before the object's "}\n".
  line.raw(std::string_view(end_).substr(0, end_.size() - 2));
  line.literal(",\"explain\":");
  appendExplanationJson(line.string(), kind, ind, *ind.explanation);
  line.literal("}\n");
}

}  // namespace bestiaron
