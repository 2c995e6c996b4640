// The JSON lines of a roll: their members, numbers and texts; the same text
// for the same seed; and every line byte for byte what nlohmann's dump()
// writes for the same object built as a document.
#include "report/render/json_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "generation/generate.h"
#include "report/model/encounter.h"
#include "report/render/json_writer.h"
#include "support/scripted_random.h"
#include "support/templates.h"
#include "text/codec.h"
#include "text/numbers.h"

namespace bestiaron {
namespace {

using Json = nlohmann::ordered_json;
using sjis::lit;
using testing::ScriptedRandom;

// One line for each individual, as the renderer writes them.
class Lines {
 public:
  // The renderer is told of the roll and of the kind before any individual, in the order a real
  // roll would use. What those two calls write goes to `unused`, so a line holds the individual
  // alone. The group's count of 1 does not limit next(), which may be called with any number of
  // indexes. `tables` is held by reference and must outlive this object.
  Lines(const CreatureTemplate& tmpl, const BuiltInTables& tables, std::uint32_t seed, int category,
        int id, const std::string& name)
      : tables_(tables), kind_(makeKindReport({category, id, name, &tmpl, 1}, tables)) {
    RollInfo info;
    info.seed = seed;
    std::string unused;
    json_.beginRoll(info, unused);
    json_.beginKind(kind_, unused);
  }

  // `roll` belongs to the caller and is filled anew on each call. Its report is what gets written;
  // the creature and chaos values stay in it afterwards, and the comparison with the document is
  // built from them.
  std::string next(RandomSource& random, std::int64_t index, IndividualRoll& roll) {
    rollIndividual(kind_, tables_, random, index, roll);
    std::string line;
    json_.individual(kind_, roll.report, line);
    return line;
  }

 private:
  const BuiltInTables& tables_;
  KindReport kind_;
  JsonLinesRenderer json_;
};

class JsonLinesTest : public ::testing::Test {
 protected:
  JsonLinesTest() : tables(loadBuiltInTables()) {
    // The seven values are in the order STR, CON, SIZ, INT, POW, DEX, APP. They are fixed, so
    // every derived number expected below can be worked out by hand.
    tmpl = testing::fixedTemplate({16, 11, 12, 14, 13, 14, 10});
    tmpl.moveText = {"3", lit("２")};
    tmpl.bodyType = 1;
    tmpl.locationCount = 7;
    tmpl.locationArmour = {2, 2, 3, 3, 1, 1, 4};
    tmpl.weaponCount = 2;
    tmpl.weapons[0] = {lit("爪"), "1d6+1", 30, -1, -1, 2};
    // The two weapons differ where it matters: the first has -1 for parry and armour, which is
    // written as 0, and the second has real values for both.
    tmpl.weapons[1] = {lit("牙"), "2d4", 40, 20, 8, -2};
    tmpl.skillCount = 2;
    tmpl.skills[0] = {3, 25};
    tmpl.skills[1] = {35, 7.5f};
    tmpl.noteCount = 2;
    tmpl.noteLine[0] = lit("森に棲む、目立たない獣。");
    // The byte 0x82 opens a two-byte character, but a space follows it. Only the bad byte may be
    // replaced, and the space has to survive.
    tmpl.noteLine[1] = "bad \x82 byte";
  }

  // The Lines object is made here and not in the constructor, so a test may change or replace
  // `tmpl` before it calls this.
  Json roll(ScriptedRandom& random, int index = 1) {
    Lines lines(tmpl, tables, 42, 2, 5, lit("小さな獣"));
    IndividualRoll individual;
    const std::string line = lines.next(random, index, individual);
    EXPECT_EQ(line.back(), '\n');
    // The one newline must be the last character; any other would split the object for a reader
    // that goes line by line.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    return Json::parse(line);
  }

  BuiltInTables tables;
  CreatureTemplate tmpl;
};

TEST_F(JsonLinesTest, MembersAndValues) {
  ScriptedRandom random;
  // A single die is scripted, the d100 for chaos. Its result adds 6 to the armour of every
  // location, which shows in the values below.
  random.faces(100, {34});  // armour + 6
  const Json j = roll(random, 3);
  std::vector<std::string> keys;
  // ordered_json keeps members in the order they were parsed, so this checks the order of the line
  // as well as the names. Comparing whole objects with it is sensitive to order too.
  for (const auto& item : j.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "seed",      "index",           "category",          "id",
                      "name",      "characteristics", "magicPoints",       "fatiguePoints",
                      "hitPoints", "dexStrikeRank",   "baseStrikeRank",    "damageBonus",
                      "move",      "hitLocations",    "categoryModifiers", "skills",
                      "weapons",   "chaos",           "description",       "kind",
                      "kindIndex", "chaosRoll"}));
  EXPECT_EQ(j["seed"], 42);
  EXPECT_EQ(j["index"], 3);
  EXPECT_EQ(j["kind"], 1);
  EXPECT_EQ(j["kindIndex"], 1);
  EXPECT_EQ(j["chaosRoll"], true);
  EXPECT_EQ(j["category"], 2);
  EXPECT_EQ(j["id"], 5);
  EXPECT_EQ(j["name"], "小さな獣");
  EXPECT_EQ(j["characteristics"],
            Json::parse(R"({"STR":16,"CON":11,"SIZ":12,"INT":14,"POW":13,"DEX":14,"APP":10})"));
  // The magic points equal POW, 13, and the fatigue points are STR 16 + CON 11 = 27.
  EXPECT_EQ(j["magicPoints"], 13);
  EXPECT_EQ(j["fatiguePoints"], 27);
  EXPECT_EQ(j["hitPoints"], 12);
  EXPECT_EQ(j["dexStrikeRank"], 3);
  EXPECT_EQ(j["baseStrikeRank"], 5);
  EXPECT_EQ(j["damageBonus"], "1d4");
  EXPECT_EQ(j["move"], Json::parse(R"(["3","２"])"));

  ASSERT_EQ(j["hitLocations"].size(), 7u);
  // The first location has armour 2 + 6 = 8. The texts keep their leading zeros, while the ranges
  // beside them are plain numbers: "01-04" becomes [1,4].
  EXPECT_EQ(j["hitLocations"][0], Json::parse(R"({"name":"右  脚","melee":"01-04",
      "missile":"01-03","meleeRange":[1,4],"missileRange":[1,3],"armour":8,"hitPoints":4})"));
  EXPECT_EQ(j["hitLocations"][3]["melee"], "12");
  // A location hit on a single number still has a range of two ends, both the same.
  EXPECT_EQ(j["hitLocations"][3]["meleeRange"], Json::parse("[12,12]"));
  EXPECT_EQ(j["hitLocations"][3]["hitPoints"], 5);
  EXPECT_EQ(j["hitLocations"][6]["armour"], 10);

  ASSERT_EQ(j["categoryModifiers"].size(), 7u);
  EXPECT_EQ(j["categoryModifiers"][0], Json::parse(R"({"name":"運動","value":5})"));
  EXPECT_EQ(j["categoryModifiers"][6]["name"], "隠密");

  // Skill 3 gets the first category's modifier, 25 + 5 = 30. Skill 35 stays at its 7.5, and the
  // fraction is written.
  EXPECT_EQ(j["skills"], Json::parse(R"([{"number":3,"name":"回避","value":30},
      {"number":35,"name":"（特殊）","value":7.5}])"));
  // 操作 = 4 + 4 + 3 = 11, 運動 5, base strike rank 5.
  EXPECT_EQ(j["weapons"], Json::parse(R"([
      {"name":"爪","damage":"1d6+1","strikeRank":7,"attack":41,"parry":0,"armour":0},
      {"name":"牙","damage":"2d4","strikeRank":10,"attack":51,"parry":25,"armour":8}])"));
  EXPECT_EQ(j["chaos"], Json::parse(R"({"lines":["あり（ＡＰ）"],
      "bonus":{"armour":6,"STR":0,"CON":0,"SIZ":0,"INT":0,"POW":0,"DEX":0,"APP":0}})"));
  EXPECT_EQ(j["description"], Json::parse(R"(["森に棲む、目立たない獣。","bad \ufffd byte"])"));
}

TEST_F(JsonLinesTest, EachIndividualHasItsOwnValues) {
  // One Lines and one IndividualRoll serve both individuals, so anything the first leaves behind
  // would show up in the second.
  Lines lines(tmpl, tables, 1, 1, 1, "x");
  IndividualRoll individual;
  ScriptedRandom first;
  // The d100 of 96 leads to two chaos lines. The two d6 of 1 make the bonus 2, so STR is written
  // as 16 + 2 = 18.
  first.faces(100, {96}).faces(95, {10}).faces(6, {1, 1}).faces(95, {80});  // STR + 2
  const Json a = Json::parse(lines.next(first, 1, individual));
  EXPECT_EQ(a["characteristics"]["STR"], 18);
  EXPECT_EQ(a["chaos"]["lines"], Json::parse(R"(["付属器官。","あり（ＳＴＲ）"])"));
  EXPECT_EQ(a["chaos"]["bonus"]["STR"], 2);

  ScriptedRandom second;
  second.faces(100, {23});
  const Json b = Json::parse(lines.next(second, 2, individual));
  EXPECT_EQ(b["index"], 2);
  // STR is back at 16 with a bonus of 0, and there is one chaos line again, although the same roll
  // object was used.
  EXPECT_EQ(b["characteristics"]["STR"], 16);
  EXPECT_EQ(b["chaos"]["lines"], Json::parse(R"(["高発火性"])"));
  EXPECT_EQ(b["chaos"]["bonus"]["STR"], 0);
}

TEST_F(JsonLinesTest, FractionsNoDamageBonusAndEmptySections) {
  // The whole template is replaced, so the weapons, skills and notes of the fixture are gone too.
  // 6.25 is exact in binary and can be compared directly; 0.3f is not.
  tmpl = testing::fixedTemplate({6.25f, 10, 6.25f, 10, 10, 10, 0.3f});
  tmpl.locationCount = 0;
  ScriptedRandom random;
  random.faces(100, {80});
  const Json j = roll(random);
  EXPECT_EQ(j["characteristics"]["STR"], 6.25);
  // The parser makes a float only of a number written with a fraction or an exponent, so these two
  // checks tell "6.25" from "10" by its form as well as its value.
  EXPECT_TRUE(j["characteristics"]["SIZ"].is_number_float());
  EXPECT_TRUE(j["characteristics"]["CON"].is_number_integer());
  EXPECT_TRUE(j["damageBonus"].is_null()) << "12.5 has no damage bonus";
  EXPECT_EQ(j["hitLocations"], Json::array());
  EXPECT_EQ(j["skills"], Json::array());
  EXPECT_EQ(j["weapons"], Json::array());
  EXPECT_EQ(j["description"], Json::array());
  const std::string line = j.dump();
  // Widened directly to double, 0.3f would read 0.30000001192092896. The line has to carry the
  // short form.
  EXPECT_NE(line.find("\"APP\":0.3}"), std::string::npos) << line;
}

// A whole value beyond 64 bits stands in the document as this text around
// its digits, which dumped() turns into the digits alone: nlohmann holds no
// integer that large.
constexpr char kHugeMark[] = "huge whole:";

// The object of one individual built as a document, as the JSON output was
// first written: the oracle the lines are held to.
Json jsonNumber(float v) {
  // JSON has no infinity and no NaN, so both become null. This test must come first, since the
  // comparisons with floor below are meant for finite values.
  if (!std::isfinite(v)) return nullptr;
  // Whole values of magnitude below 2^63 fit an int64_t and are written without a decimal point.
  // Negative zero goes this way as well and loses its sign.
  if (v == std::floor(v) && std::fabs(v) < 0x1p63f) return static_cast<std::int64_t>(v);
  if (v == std::floor(v)) {
    // Every digit, worked out apart from the writer: by halving.
    const bool negative = v < 0;
    float rest = std::fabs(v);
    int twos = 0;
    // A float has 24 significant bits, so halving a value of 2^24 or more loses nothing, and what
    // is left below 2^24 is whole. For 1e20f this takes 43 halvings, which the doubling of the
    // decimal digits then undoes.
    while (rest >= 0x1p24f) {
      rest /= 2;
      ++twos;
    }
    // Least significant digit first while doubling.
    std::string digits = std::to_string(static_cast<std::uint32_t>(rest));
    std::reverse(digits.begin(), digits.end());
    for (int k = 0; k < twos; ++k) {
      int carry = 0;
      // Doubling runs from the lowest digit up, with a carry of at most 1, since 9 * 2 + 1 = 19.
      // From "61", which is 16 reversed, come 2 with carry 1 and then 3: "23", or 32. A carry left
      // at the end becomes a new highest digit.
      for (char& d : digits) {
        const int twice = (d - '0') * 2 + carry;
        d = static_cast<char>('0' + twice % 10);
        carry = twice / 10;
      }
      if (carry > 0) digits += static_cast<char>('0' + carry);
    }
    std::reverse(digits.begin(), digits.end());
    return std::string(kHugeMark) + (negative ? "-" : "") + digits;
  }
  // to_chars writes the shortest decimal that reads back as the same float and adds no terminator,
  // so one byte is kept free for it. Reading that text as a double gives 0.1 for 0.1f, where a
  // plain cast would give 0.10000000149011612.
  char text[32];
  *std::to_chars(text, text + sizeof text - 1, v).ptr = '\0';
  return std::strtod(text, nullptr);
}

// dump() of a document of jsonNumber values, with the huge whole ones as
// their digits, and DEL escaped as the lines escape it.
std::string dumped(const Json& j) {
  // The arguments ask for one compact line, non-ASCII text left as it is, and invalid UTF-8
  // replaced, where the default would throw.
  std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  for (std::size_t at = text.find('\x7f'); at != std::string::npos; at = text.find('\x7f', at))
    text.replace(at, 1, "\\u007f");
  const std::string mark = std::string("\"") + kHugeMark;
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    // The mark includes the opening quote, so this removes both at once. The next quote after it
    // is the closing one, because only a sign and digits lie between, and a bare number remains.
    text.erase(at, mark.size());
    text.erase(text.find('"', at), 1);
  }
  return text;
}

Json jsonRange(const std::string& range) {
  auto whole = [](std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits. An empty or partly numeric text gives -1, which makes the
    // range null: "01-04" gives [1,4], "12" gives [12,12] and "" gives null.
    return ec != std::errc() || end != text.data() + text.size() || text.empty() ? -1 : value;
  };
  const std::size_t dash = range.find('-');
  const int from = whole(std::string_view(range).substr(0, dash));
  const int to = dash == std::string::npos ? from : whole(std::string_view(range).substr(dash + 1));
  if (from < 0 || to < 0) return nullptr;
  return Json::array({from, to});
}

Json documentOf(const CreatureTemplate& tmpl, const BuiltInTables& tables, std::uint32_t seed,
                const std::string& name, int index, const GeneratedCreature& c,
                const ChaosState& chaos) {
  const char* const names[] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};
  auto utf8 = [](const std::string& s) { return sjis::toUtf8(s); };
  Json j = Json::object();
  j["seed"] = seed;
  j["index"] = index;
  j["category"] = 3;
  j["id"] = 9;
  j["name"] = utf8(name);
  for (int i = 0; i < 7; ++i) j["characteristics"][names[i]] = jsonNumber(c.charValue[i]);
  j["magicPoints"] = jsonNumber(c.magicPoints);
  j["fatiguePoints"] = jsonNumber(c.fatiguePoints);
  j["hitPoints"] = jsonNumber(c.hitPoints);
  j["dexStrikeRank"] = jsonNumber(c.dexStrikeRank);
  j["baseStrikeRank"] = jsonNumber(c.baseStrikeRank);
  const std::size_t first = c.damageBonus.find_first_not_of(' ');
  j["damageBonus"] = first == std::string::npos ? Json(nullptr) : Json(c.damageBonus.substr(first));
  j["move"] = Json::array({utf8(tmpl.moveText[0]), utf8(tmpl.moveText[1])});
  const float table = roundHalfEven(tmpl.bodyType);
  const bool knownTable = table >= 1 && table <= kBodyTypes;
  j["hitLocations"] = Json::array();
  for (int r = 1; r <= std::min(loopCount(tmpl.locationCount), kMaxLocations); ++r) {
    const HitLocationRow row =
        knownTable ? tables.hitLocation[static_cast<int>(table)][r] : HitLocationRow{};
    j["hitLocations"].push_back(
        Json{{"name", utf8(row.name)},
             {"melee", utf8(row.melee)},
             {"missile", utf8(row.missile)},
             {"meleeRange", jsonRange(row.melee)},
             {"missileRange", jsonRange(row.missile)},
             {"armour", jsonNumber(tmpl.locationArmour[r - 1] + chaos.chaosBonus[0])},
             {"hitPoints", jsonNumber(c.locationHp[r - 1])}});
  }
  j["categoryModifiers"] = Json::array();
  for (int k = 1; k <= 7; ++k)
    j["categoryModifiers"].push_back(Json{{"name", utf8(tables.skillCategoryName[k])},
                                          {"value", jsonNumber(c.categoryModifier[k - 1])}});
  j["skills"] = Json::array();
  for (int i = 0; i < std::min(loopCount(tmpl.skillCount), kMaxSkills); ++i) {
    const float number = roundHalfEven(tmpl.skills[i].skillNumber);
    const std::string skill =
        number >= 0 && number <= 35 ? utf8(tables.skillName[static_cast<int>(number)]) : "";
    j["skills"].push_back(Json{{"number", jsonNumber(tmpl.skills[i].skillNumber)},
                               {"name", skill},
                               {"value", jsonNumber(c.skillValue[i])}});
  }
  j["weapons"] = Json::array();
  for (int i = 0; i < std::min(loopCount(tmpl.weaponCount), kMaxWeapons); ++i) {
    const WeaponLineValues v = weaponLineValues(tmpl.weapons[i], c);
    j["weapons"].push_back(Json{{"name", utf8(tmpl.weapons[i].weaponName)},
                                {"damage", utf8(tmpl.weapons[i].weaponDamage)},
                                {"strikeRank", jsonNumber(v.strikeRank)},
                                {"attack", jsonNumber(v.attack)},
                                {"parry", jsonNumber(v.parry)},
                                {"armour", jsonNumber(v.armour)}});
  }
  Json lines = Json::array({utf8(chaos.chaosText1)});
  if (chaos.chaosTwoLines == 1) lines.push_back(utf8(chaos.chaosText2));
  j["chaos"]["lines"] = lines;
  j["chaos"]["bonus"]["armour"] = jsonNumber(chaos.chaosBonus[0]);
  for (int i = 0; i < 7; ++i) j["chaos"]["bonus"][names[i]] = jsonNumber(chaos.chaosBonus[i + 1]);
  j["description"] = Json::array();
  for (int i = 0; i < std::min(loopCount(tmpl.noteCount), kMaxNotes); ++i)
    j["description"].push_back(utf8(tmpl.noteLine[i]));
  j["kind"] = 1;
  j["kindIndex"] = index;
  j["chaosRoll"] = true;
  return j;
}

// Templates of every kind the lines must write alike: fractional, negative,
// huge and zero dice; body types and skill numbers outside the tables; and
// texts with invalid Shift-JIS, control bytes, quotes and backslashes.
std::vector<CreatureTemplate> variedTemplates() {
  std::vector<CreatureTemplate> out;
  CreatureTemplate t = testing::threeD6Template();
  t.moveText = {"\"3\"", lit("６") + "\x1b"};
  t.weaponCount = 3;
  t.weapons[0] = {lit("爪") + "\\", "1d6+\t1", 30, -1, -1, 2};
  t.weapons[1] = {"\x82\x20\x80", "2d4\r\n", 40.5f, 20, 8, -2};
  t.weapons[2] = {"\xF0\x40", "\x01\x1f\x7f", -1, -3, -1, -1};
  t.skillCount = 4;
  t.skills[0] = {3, 25};
  t.skills[1] = {2.5f, 7.25f};
  t.skills[2] = {0, 1};
  t.skills[3] = {36, -3};
  t.noteCount = 3;
  t.noteLine[0] = lit("森に棲む、目立たない獣。");
  t.noteLine[1] = "bad \x82 byte \"quoted\" \\ and\x08\x0c";
  t.noteLine[2] = "";
  out.push_back(t);

  for (auto& dice : t.abilityDice) dice = {2, 6, 0.5f, 0.3f};
  t.abilityDice[1] = {3, 10, -7, 1.7f};
  t.abilityDice[2] = {10000, 6, 0, 1};
  t.bodyType = 22;
  t.locationCount = 10;
  for (int i = 0; i < 10; ++i) t.locationArmour[i] = 0.1f * static_cast<float>(i);
  out.push_back(t);

  // A line far longer than the room the writer makes at first: every
  // description byte escaped to six.
  CreatureTemplate longLine = t;
  longLine.noteCount = kMaxNotes;
  for (auto& line : longLine.noteLine) line = std::string(72, '\x01');
  out.push_back(longLine);

  t.abilityDice[0] = {1, 6, 0, 1e30f};
  t.abilityDice[3] = {0, 6, 0.001f, 1};
  t.bodyType = 30;  // no such table: the rows have no names and no ranges
  t.locationCount = 3;
  t.weaponCount = 0;
  t.skillCount = 0;
  t.noteCount = 0;
  out.push_back(t);
  return out;
}

TEST(JsonLines, EveryLineIsWhatDumpWritesForTheSameObject) {
  const BuiltInTables tables = loadBuiltInTables();
  const std::string name = lit("獣") + "\x81\x0a\x85";
  for (const CreatureTemplate& tmpl : variedTemplates()) {
    Lines lines(tmpl, tables, 4000000000u, 3, 9, name);
    RandomSource random(2024);
    IndividualRoll roll;
    // The lines of each of the kind's plans come (those with what most
    // individuals share written in after the kind's 256th line): the
    // template's armour and chaos bonuses of 0 written into the plan, the
    // template's armour only, and a chaos bonus to armour read from each
    // report.
    int armourBonus = 0, noBonus = 0;
    for (int index = 1; index <= 800; ++index) {
      const std::string line = lines.next(random, index, roll);
      const Json expected =
          documentOf(tmpl, tables, 4000000000u, name, index, roll.report.creature, roll.chaos);
      ASSERT_EQ(line, dumped(expected) + "\n") << "individual " << index;
      if (roll.chaos.chaosBonus[0] != 0) ++armourBonus;
      if (std::all_of(roll.chaos.chaosBonus.begin(), roll.chaos.chaosBonus.end(),
                      [](float b) { return b == 0; }))
        ++noBonus;
    }
    EXPECT_GT(armourBonus, 0);
    EXPECT_GT(noBonus, 0);
    EXPECT_LT(armourBonus + noBonus, 800);
  }
}

TEST(JsonNumbers, WholeFractionalAndNotANumber) {
  auto number = [](float v) {
    std::string out;
    json::appendNumber(out, v);
    return out;
  };
  EXPECT_EQ(number(12), "12");
  EXPECT_EQ(number(-0.0f), "0");
  EXPECT_EQ(number(-3), "-3");
  EXPECT_EQ(number(12.5f), "12.5");
  EXPECT_EQ(number(0.1f), "0.1");
  EXPECT_EQ(number(-0.0001f), "-0.0001");
  EXPECT_EQ(number(0.00001f), "1e-05");
  // Whole values keep every digit, beyond 9e15 and beyond 64 bits too.
  EXPECT_EQ(number(9e15f), "8999999815811072");
  EXPECT_EQ(number(1e16f), "10000000272564224");
  // 2^63 is the first positive value an int64_t cannot hold. Its digits must be exact, as must
  // those of the values after it.
  EXPECT_EQ(number(0x1p63f), "9223372036854775808");
  EXPECT_EQ(number(1e20f), "100000002004087734272");
  EXPECT_EQ(number(-1e30f), "-1000000015047466219876688855040");
  EXPECT_EQ(number(std::numeric_limits<float>::max()), "340282346638528859811704183484516925440");
  EXPECT_EQ(number(std::numeric_limits<float>::infinity()), "null");
  EXPECT_EQ(number(std::nanf("")), "null");
}

// Floats from every range of exponents, and the steps of a few multipliers,
// written as dump() writes the double nearest to their shortest decimal.
TEST(JsonNumbers, AsDumpWritesThemAcrossTheRangeOfFloats) {
  // Differences are counted, but only the first five are reported in full, so one mistake in the
  // format does not print hundreds of thousands of failures. The count at the end still fails the
  // test.
  int differ = 0;
  auto check = [&differ](float v) {
    std::string mine;
    json::appendNumber(mine, v);
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, v).ptr = '\0';
    const std::string expected = dumped(jsonNumber(v));
    if (mine != expected && ++differ <= 5) ADD_FAILURE() << text << ": " << mine << " " << expected;
  };
  // The bit patterns run from the smallest subnormal up to just below infinity, about 522 thousand
  // of them, each with both signs. An exponent has 2^23 patterns, so a step of 4099 gives each
  // about 2046 samples, and the odd step keeps the low bits changing.
  for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 4099) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    check(v);
    check(-v);
  }
  for (int k = -20000; k <= 20000; ++k)
    for (float step : {0.1f, 0.3f, 0.7f, 1.1f, 0.33f, 0.01f}) check(static_cast<float>(k) * step);
  EXPECT_EQ(differ, 0);
}

// The table the lines take their small whole numbers from, against the
// general writer, at its ends and everywhere between.
TEST(JsonNumbers, SmallNumbersAsAppendIntegerWritesThem) {
  for (int v = json::kSmallLow; v <= json::kSmallHigh; ++v) {
    std::string expected;
    json::appendInteger(expected, v);
    char text[8];
    const std::string mine(text, static_cast<std::size_t>(json::putSmall(text, v) - text));
    ASSERT_EQ(mine, expected) << v;
  }
}

// Whole numbers of every length, at each power of ten and either side of
// it, with both signs, as std::to_string writes them.
TEST(JsonNumbers, IntegersOfEveryLength) {
  std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()};
  // 10^0 to 10^18: the next power is past what an int64_t holds.
  for (int exponent = 0; exponent <= 18; ++exponent) {
    std::int64_t power = 1;
    for (int k = 0; k < exponent; ++k) power *= 10;
    for (std::int64_t v : {power - 1, power, power + 1, 2 * power + 34}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (const std::int64_t v : values) {
    char text[24];
    const std::string mine(text,
                           static_cast<std::size_t>(json::Cursor::putInteger(text, v) - text));
    ASSERT_EQ(mine, std::to_string(v));
  }
}

TEST(JsonStrings, EscapedAsDumpEscapesThem) {
  std::string text = "plain \"quoted\" back\\slash ";
  // The NUL is among these, so the text is built as a std::string one character at a time; a
  // literal would end at it.
  for (int c = 0; c < 0x20; ++c) text += static_cast<char>(c);
  text += "\x7f" + sjis::toUtf8(lit("日本語") + "\x80");
  std::string mine;
  json::appendString(mine, text);
  EXPECT_EQ(mine, dumped(Json(text)));
  // A raw DEL would be valid JSON, so parsing could not notice it; it is looked for directly.
  EXPECT_EQ(mine.find('\x7f'), std::string::npos);
}

TEST(JsonLines, SameSeedSameLines) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = testing::threeD6Template();
  auto lines = [&](std::uint32_t seed) {
    // Each call makes a new encounter and a new renderer, so two equal outputs cannot come from
    // state carried over.
    Encounter encounter{seed, 0, {{1, 1, "x", &tmpl, 300}}};
    JsonLinesRenderer json;
    std::string out;
    EXPECT_TRUE(rollEncounter(encounter, tables, json, [&out](std::string_view block) {
      out += block;
      return true;
    }));
    return out;
  };
  const std::string a = lines(31337);
  EXPECT_EQ(a, lines(31337));
  // A different seed must change the text; without this, a roll that ignored its seed would pass.
  // The seed is written in each line too, so the lines differ at least there.
  EXPECT_NE(a, lines(31338));
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 300);
}

// A line reads each value at its place in the report: a value found
// anywhere else is refused when the plan is made, not read as garbage.
TEST(JsonLinePlan, AValueOutsideTheReportIsRefused) {
  static const float elsewhere = 0;
  JsonLinePlan plan;
  plan.open("", '{');
  EXPECT_THROW(plan.value("x", [](const IndividualReport&) -> const float& { return elsewhere; }),
               std::logic_error);
}

// A count's text kept from one number to the next: what putInteger writes,
// across a carry into a new digit, after a jump, back down, below zero and
// at the ends of the range.
TEST(JsonNumbers, ACountWritesWhatPutIntegerWrites) {
  const std::vector<std::int64_t> numbers = {1,
                                             2,
                                             3,
                                             9,
                                             10,
                                             11,
                                             99,
                                             100,
                                             101,
                                             5,
                                             6,
                                             999999,
                                             1000000,
                                             1000001,
                                             0,
                                             1,
                                             -1,
                                             0,
                                             -2,
                                             -1,
                                             0,
                                             1,
                                             7,
                                             7,
                                             8,
                                             std::numeric_limits<std::int64_t>::max() - 1,
                                             std::numeric_limits<std::int64_t>::max(),
                                             std::numeric_limits<std::int64_t>::min(),
                                             1};
  json::CountText count;
  for (const std::int64_t v : numbers) {
    char want[32], got[32];
    const std::string_view expected(
        want, static_cast<std::size_t>(json::Cursor::putInteger(want, v) - want));
    const std::string_view written(got, static_cast<std::size_t>(count.put(got, v) - got));
    EXPECT_EQ(written, expected) << v;
  }
}

// A line takes the fast way while every real value is a whole number of
// kSmallLow to kSmallHigh, and the general way for the rest: the two write
// the same bytes, whichever value of a group of four stands outside the
// range, and in any place of the line.
TEST(JsonLinePlan, TheFastWayWritesWhatTheGeneralWayWrites) {
  JsonLinePlan plan;
  plan.open("", '{');
  plan.integer("seed", 7);
  for (std::size_t i = 0; i < kCharacteristics; ++i)
    plan.value(
        kCharacteristicNames[i], [i](const IndividualReport& r) -> auto& {
          return r.creature.charValue[i];
        });
  plan.value(
      "index", [](const IndividualReport& r) -> auto& { return r.number; });
  plan.value(
      "hp", [](const IndividualReport& r) -> auto& { return r.creature.hitPoints; });
  plan.text("a longer piece between the values, past what one block copies", "x");
  plan.value(
      "mp", [](const IndividualReport& r) -> auto& { return r.creature.magicPoints; });
  plan.special("kindIndex", JsonLinePlan::Special::KindIndex);
  plan.value(
      "armour", [](const IndividualReport& r) -> auto& { return r.chaosBonus[0]; });
  plan.close('}');
  plan.done();
  auto specials = [](json::Cursor& line, JsonLinePlan::Special, std::string_view key) {
    line.raw(key);
    line.literal("1");
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float odd[] = {-99, 999, -100, 1000, -0.0f, 0.5f, -1e-3f, 1e10f, -2147483648.0f, nan};
  IndividualReport r;
  r.number = 123456;
  for (std::size_t place = 0; place < 10; ++place) {
    for (const float v : odd) {
      for (std::size_t i = 0; i < kCharacteristics; ++i)
        r.creature.charValue[i] = static_cast<float>(i * 37) - 20;
      r.creature.hitPoints = 12;
      r.creature.magicPoints = 0;
      r.chaosBonus[0] = -3;
      float* at[] = {&r.creature.charValue[0], &r.creature.charValue[1], &r.creature.charValue[2],
                     &r.creature.charValue[3], &r.creature.charValue[4], &r.creature.charValue[5],
                     &r.creature.charValue[6], &r.creature.hitPoints,    &r.creature.magicPoints,
                     &r.chaosBonus[0]};
      *at[place] = v;
      std::string fast, general, buffer;
      {
        json::Cursor line(fast, buffer);
        plan.write(line, r, specials);
      }
      {
        json::Cursor line(general, buffer);
        plan.writeGeneral(line, r, specials);
      }
      std::string number;
      json::appendNumber(number, v);
      EXPECT_EQ(fast, general) << v << " at " << place;
      EXPECT_NE(fast.find(":" + number), std::string::npos) << fast;
    }
  }
}

}  // namespace
}  // namespace bestiaron
