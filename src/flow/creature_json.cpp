// The JSON of a rolled individual: built once per template, values
// overwritten per individual.
#include "flow/creature_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "generation/generate.h"
#include "text/codec.h"
#include "text/numbers.h"

namespace bestiaron {

namespace {

using Json = nlohmann::ordered_json;

// Builds one JSON object per creature template and refills its changing values for each
// individual. The constructor lays out the full shape, takes pointers to the members that change,
// and has splitAtMarkers cut the serialised text around them. build writes through those pointers;
// appendLine calls build, then either dumps the whole object or joins the fixed pieces with newly
// serialised values. The shape of json_ must not change after construction, since the pointers aim
// into it, and the template must outlive the writer, because build reads armour and weapons from
// it.
constexpr Json::error_handler_t kReplace = Json::error_handler_t::replace;

// How a marker value "\x01<n>\x01" stands in the serialised text.
constexpr std::string_view kMarkerOpen = "\"\\u0001";
// The quotes belong to the marker, so that a bare number, null or an array can take the place of
// the whole string.
constexpr std::string_view kMarkerClose = "\\u0001\"";

const char* const kCharNames[kCharacteristics] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};

std::string utf8(const std::string& sjisText) {
  return sjis::toUtf8(sjisText, sjis::Invalid::Replacement);
}

// A whole number of the d20 range texts; -1 when there is none.
int parseWhole(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over counts as no number: "12a" stops after 12 and gives -1.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return -1;
  return value;
}

}  // namespace

Json jsonNumber(float v) {
  if (!std::isfinite(v)) return nullptr;
  // Below this bound a whole float converts to int64 exactly, so 12.0f becomes 12; larger whole
  // values go on as doubles.
  if (v == std::floor(v) && std::fabs(v) < 9.0e15f) return static_cast<std::int64_t>(v);
  // The shortest text of the float, read back as a double, so that 0.3f is
  // written 0.3 and not 0.30000001192092896.
  char text[32];
  // to_chars writes no terminator, which strtod needs; the shortest text of a float is well under
  // 32 characters, so there is room for it.
  const auto written = std::to_chars(text, text + sizeof text, v);
  *written.ptr = '\0';
  return std::strtod(text, nullptr);
}

Json jsonRange(const std::string& range) {
  const std::size_t dash = range.find('-');
  const std::string_view all(range);
  const int from = parseWhole(all.substr(0, dash));
  const int to = dash == std::string::npos ? from : parseWhole(all.substr(dash + 1));
  // A missing half is caught here too: "05-" gives 5 and -1, hence null.
  if (from < 0 || to < 0) return nullptr;
  return Json::array({from, to});
}

// ordered_json keeps insertion order, so the order of the statements below is the order of the
// keys in the output.
CreatureJsonWriter::CreatureJsonWriter(const CreatureTemplate& tmpl, const BuiltInTables& tables,
                                       const RollSubject& subject)
    : tmpl_(tmpl) {
  // First the whole shape, then the pointers into it: adding a member to an
  // object or an array would move the members already there.
  json_ = Json::object();
  json_["seed"] = subject.seed;
  json_["index"] = 0;
  json_["category"] = subject.category;
  json_["id"] = subject.id;
  json_["name"] = utf8(subject.name);
  Json characteristics = Json::object();
  for (const char* name : kCharNames) characteristics[name] = 0;
  json_["characteristics"] = std::move(characteristics);
  for (const char* key :
       {"magicPoints", "fatiguePoints", "hitPoints", "dexStrikeRank", "baseStrikeRank"})
    json_[key] = 0;
  json_["damageBonus"] = nullptr;
  json_["move"] = Json::array({utf8(tmpl.moveText[0]), utf8(tmpl.moveText[1])});

  const float table = roundHalfEven(tmpl.bodyType);
  // Guards the index into the table: a body type that rounds outside 1 to kBodyTypes, or is not a
  // number, gets default rows instead.
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  // The cap holds the loop to kMaxLocations whatever count the template gives; skills, weapons and
  // notes are capped the same way.
  const int locations = std::min(loopCount(tmpl.locationCount), kMaxLocations);
  Json hitLocations = Json::array();
  // Table rows are read from 1 but array entries start at 0, so entry 0 holds row 1. build counts
  // its locations from 0 to match the entries.
  for (int r = 1; r <= locations; ++r) {
    const HitLocationRow row =
        knownTable ? tables.hitLocation[static_cast<int>(table)][r] : HitLocationRow{};
    hitLocations.push_back(Json{{"name", utf8(row.name)},
                                {"melee", utf8(row.melee)},
                                {"missile", utf8(row.missile)},
                                {"meleeRange", jsonRange(row.melee)},
                                {"missileRange", jsonRange(row.missile)},
                                {"armour", 0},
                                {"hitPoints", 0}});
  }
  json_["hitLocations"] = std::move(hitLocations);

  Json modifiers = Json::array();
  for (int k = 1; k <= 7; ++k)
    modifiers.push_back(Json{{"name", utf8(tables.skillCategoryName[k])}, {"value", 0}});
  json_["categoryModifiers"] = std::move(modifiers);

  const int skills = std::min(loopCount(tmpl.skillCount), kMaxSkills);
  Json skillArray = Json::array();
  for (int i = 0; i < skills; ++i) {
    const float number = roundHalfEven(tmpl.skills[i].skillNumber);
    // Outside 0 to 35 the name stays empty, which keeps the index inside the table; the number
    // itself is still written, unrounded.
    const std::string name =
        number >= 0 && number <= 35 ? utf8(tables.skillName[static_cast<int>(number)]) : "";
    skillArray.push_back(
        Json{{"number", jsonNumber(tmpl.skills[i].skillNumber)}, {"name", name}, {"value", 0}});
  }
  json_["skills"] = std::move(skillArray);

  const int weapons = std::min(loopCount(tmpl.weaponCount), kMaxWeapons);
  Json weaponArray = Json::array();
  for (int i = 0; i < weapons; ++i) {
    weaponArray.push_back(Json{{"name", utf8(tmpl.weapons[i].weaponName)},
                               {"damage", utf8(tmpl.weapons[i].weaponDamage)},
                               {"strikeRank", 0},
                               {"attack", 0},
                               {"parry", 0},
                               {"armour", 0}});
  }
  json_["weapons"] = std::move(weaponArray);

  Json bonus = Json::object();
  bonus["armour"] = 0;
  for (const char* name : kCharNames) bonus[name] = 0;
  json_["chaos"] = Json{{"lines", Json::array()}, {"bonus", std::move(bonus)}};

  const int notes = std::min(loopCount(tmpl.noteCount), kMaxNotes);
  Json description = Json::array();
  for (int i = 0; i < notes; ++i) description.push_back(utf8(tmpl.noteLine[i]));
  json_["description"] = std::move(description);

  // operator[] inserts a key it does not find, which could move the other members, so each key
  // used from here on must match one added above.
  index_ = &json_["index"];
  for (const char* name : kCharNames) characteristics_.push_back(&json_["characteristics"][name]);
  magicPoints_ = &json_["magicPoints"];
  fatiguePoints_ = &json_["fatiguePoints"];
  hitPoints_ = &json_["hitPoints"];
  dexStrikeRank_ = &json_["dexStrikeRank"];
  baseStrikeRank_ = &json_["baseStrikeRank"];
  damageBonus_ = &json_["damageBonus"];
  for (Json& location : json_["hitLocations"]) {
    locationArmour_.push_back(&location["armour"]);
    locationHp_.push_back(&location["hitPoints"]);
  }
  for (Json& modifier : json_["categoryModifiers"])
    categoryModifiers_.push_back(&modifier["value"]);
  for (Json& skill : json_["skills"]) skillValues_.push_back(&skill["value"]);
  for (Json& weapon : json_["weapons"])
    weapons_.push_back(
        {&weapon["strikeRank"], &weapon["attack"], &weapon["parry"], &weapon["armour"]});
  chaosLines_ = &json_["chaos"]["lines"];
  Json& chaosBonus = json_["chaos"]["bonus"];
  chaosBonus_.push_back(&chaosBonus["armour"]);
  // Armour first and then the seven characteristics: the order of chaosBonus[0] to [7], which
  // build copies by index.
  for (const char* name : kCharNames) chaosBonus_.push_back(&chaosBonus[name]);
  splitAtMarkers();
}

// One serialiser kept for the writer's life, appending to its line: making
// one per value (as dump() does) costs several times the value itself.
struct CreatureJsonWriter::ValueWriter {
  // The serialiser keeps writing to the string given here, so that string must outlive it; line_
  // is declared before valueWriter_ and is therefore destroyed after it.
  explicit ValueWriter(std::string& line)
      : serializer(nlohmann::detail::output_adapter<char>(line), ' ', kReplace) {}
  // Compact and without ASCII escaping, as in the dump calls of this class; other flags would make
  // spliced lines differ from whole ones.
  void write(const Json& value) { serializer.dump(value, false, false, 0); }
  nlohmann::detail::serializer<Json> serializer;
};

// Defined here because the unique_ptr needs the complete ValueWriter to delete it, and the header
// only declares that type.
CreatureJsonWriter::~CreatureJsonWriter() = default;

void CreatureJsonWriter::splitAtMarkers() {
  // Only a text holding the byte 01 serialises to \u0001; a template with
  // such a text serialises every line whole.
  if (json_.dump(-1, ' ', false, kReplace).find("\\u0001") != std::string::npos) return;
  // This order only numbers the markers; values_ takes its own order from the text.
  std::vector<Json*> changing = {index_,         magicPoints_,    fatiguePoints_, hitPoints_,
                                 dexStrikeRank_, baseStrikeRank_, damageBonus_,   chaosLines_};
  for (auto* list : {&characteristics_, &locationArmour_, &locationHp_, &categoryModifiers_,
                     &skillValues_, &chaosBonus_})
    changing.insert(changing.end(), list->begin(), list->end());
  for (const WeaponSlots& w : weapons_)
    changing.insert(changing.end(), {w.strikeRank, w.attack, w.parry, w.armour});
  for (std::size_t k = 0; k < changing.size(); ++k)
    *changing[k] = "\x01" + std::to_string(k) + "\x01";

  const std::string text = json_.dump(-1, ' ', false, kReplace);
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = text.find(kMarkerOpen, from);
    if (open == std::string::npos) break;
    const std::size_t number = open + kMarkerOpen.size();
    const std::size_t close = text.find(kMarkerClose, number);
    // With seed 5 the first piece is {"seed":5,"index": and the marker after it holds 0, so
    // values_[0] is index_.
    pieces_.push_back(text.substr(from, open - from));
    values_.push_back(changing.at(std::stoul(text.substr(number, close - number))));
    from = close + kMarkerClose.size();
  }
  // The tail after the last marker makes one piece more than there are values; appendLine writes
  // it last.
  pieces_.push_back(text.substr(from));
  // Done before the count is checked, so that no marker stays in the object on either path.
  for (Json* value : changing) *value = 0;
  // A marker that was not found would leave its text inside a fixed piece. Clearing pieces_ makes
  // splicesLines false, and lines are then serialised whole.
  if (values_.size() != changing.size()) {
    pieces_.clear();
    values_.clear();
    return;
  }
  valueWriter_ = std::make_unique<ValueWriter>(line_);
}

// Each call writes through every pointer the constructor took, so nothing of the previous
// individual remains.
const Json& CreatureJsonWriter::build(int index, const GeneratedCreature& creature,
                                      const ChaosState& chaos) {
  *index_ = index;
  for (int i = 0; i < kCharacteristics; ++i)
    *characteristics_[i] = jsonNumber(creature.charValue[i]);
  *magicPoints_ = jsonNumber(creature.magicPoints);
  *fatiguePoints_ = jsonNumber(creature.fatiguePoints);
  *hitPoints_ = jsonNumber(creature.hitPoints);
  *dexStrikeRank_ = jsonNumber(creature.dexStrikeRank);
  *baseStrikeRank_ = jsonNumber(creature.baseStrikeRank);
  // Leading spaces are dropped, so "  +1D6" becomes "+1D6"; an empty or all-space text becomes
  // null.
  const std::size_t first = creature.damageBonus.find_first_not_of(' ');
  if (first == std::string::npos)
    *damageBonus_ = nullptr;
  else
    *damageBonus_ = creature.damageBonus.substr(first);

  // The sheet shows each location's armour with the chaos armour raise.
  for (std::size_t r = 0; r < locationHp_.size(); ++r) {
    *locationArmour_[r] = jsonNumber(tmpl_.locationArmour[r] + chaos.chaosBonus[0]);
    *locationHp_[r] = jsonNumber(creature.locationHp[r]);
  }
  // The creature's modifiers are read from 1, as the category names were in the constructor, so
  // slot 0 takes categoryModifier[1].
  for (int k = 0; k < 7; ++k) *categoryModifiers_[k] = jsonNumber(creature.categoryModifier[k + 1]);
  for (std::size_t i = 0; i < skillValues_.size(); ++i)
    *skillValues_[i] = jsonNumber(creature.skillValue[i]);
  for (std::size_t i = 0; i < weapons_.size(); ++i) {
    const WeaponLineValues v = weaponLineValues(tmpl_.weapons[i], creature);
    *weapons_[i].strikeRank = jsonNumber(v.strikeRank);
    *weapons_[i].attack = jsonNumber(v.attack);
    *weapons_[i].parry = jsonNumber(v.parry);
    *weapons_[i].armour = jsonNumber(v.armour);
  }

  // The first text goes in even when empty, so the array has one or two entries and is never
  // empty. Assigning through chaosLines_ replaces the value in place and leaves the pointers
  // valid.
  Json lines = Json::array({utf8(chaos.chaosText1)});
  if (chaos.chaosTwoLines == 1) lines.push_back(utf8(chaos.chaosText2));
  *chaosLines_ = std::move(lines);
  for (int k = 0; k < 8; ++k) *chaosBonus_[k] = jsonNumber(chaos.chaosBonus[k]);
  return json_;
}

void CreatureJsonWriter::appendLine(std::string& out, int index, const GeneratedCreature& creature,
                                    const ChaosState& chaos) {
  build(index, creature, chaos);
  // Replacement keeps a text that did not convert cleanly from breaking the
  // line; the codec already turns undecodable bytes into U+FFFD.
  if (!splicesLines()) {
    // Used when splitAtMarkers left no pieces; it reads the object build has just filled.
    out += json_.dump(-1, ' ', false, kReplace);
    out += '\n';
    return;
  }
  // Emptied rather than replaced, because the serialiser appends to this very string.
  line_.clear();
  for (std::size_t k = 0; k < values_.size(); ++k) {
    line_ += pieces_[k];
    // Appends to line_ as well, so value k lands between pieces k and k + 1.
    valueWriter_->write(*values_[k]);
  }
  line_ += pieces_.back();
  line_ += '\n';
  out += line_;
}

}  // namespace bestiaron
