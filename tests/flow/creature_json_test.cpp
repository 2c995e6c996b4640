// The JSON of a rolled individual: its members, its numbers and texts, and
// the same text for the same seed.
#include "flow/creature_json.h"

#include <gtest/gtest.h>

#include "generation/generate.h"
#include "support/scripted_random.h"
#include "support/templates.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using Json = nlohmann::ordered_json;
using sjis::lit;
using testing::ScriptedRandom;

// Checks the JSON of rolled creatures in both forms the writer offers: the object from build and
// the text line from appendLine. The fixture sets up a template with fixed characteristics, so
// scripted dice lead to values that can be written out in full. generateCreature fills chaos and
// creature first, and the writer then reads them; both objects are reused between rolls, so
// leftovers of an earlier individual would show. Separate tests cover the number and range
// conversions and the repeatability of a seed.
class CreatureJsonTest : public ::testing::Test {
 protected:
  CreatureJsonTest() : tables(loadBuiltInTables()) {
    tmpl = testing::fixedTemplate({16, 11, 12, 14, 13, 14, 10});
    tmpl.moveText = {"3", lit("２")};
    tmpl.bodyType = 1;
    tmpl.locationCount = 7;
    tmpl.locationArmour = {2, 2, 3, 3, 1, 1, 4};
    tmpl.weaponCount = 2;
    // Attack 30 plus the modifier 11 gives 41, and strike rank 2 plus the base 5 gives 7. The two
    // -1 values, parry and armour, come out as 0.
    tmpl.weapons[0] = {lit("爪"), "1d6+1", 30, -1, -1, 2};
    // Parry 20 plus the modifier 5 gives 25. The last value is not simply added when negative: -2
    // yields strike rank 10, not 3.
    tmpl.weapons[1] = {lit("牙"), "2d4", 40, 20, 8, -2};
    tmpl.skillCount = 2;
    tmpl.skills[0] = {3, 25};
    // A fractional value, to see that it is written as 7.5 and not rounded.
    tmpl.skills[1] = {35, 7.5f};
    tmpl.noteCount = 2;
    tmpl.noteLine[0] = lit("森に棲む、目立たない獣。");
    // 0x82 opens a two-byte Shift-JIS character, but a space cannot be its second byte. The JSON
    // must carry U+FFFD in its place.
    tmpl.noteLine[1] = "bad \x82 byte";
  }

  // Generation has to come first, because build reads what it leaves in creature and chaos. The
  // subject's numbers are the seed, category and ID in that order.
  Json roll(ScriptedRandom& random, int index = 1) {
    generateCreature(tmpl, tables, random, chaos, creature);
    CreatureJsonWriter writer(tmpl, tables, RollSubject{42, 2, 5, lit("小さな獣")});
    return writer.build(index, creature, chaos);
  }

  BuiltInTables tables;
  CreatureTemplate tmpl;
  ChaosState chaos;
  GeneratedCreature creature;
};

TEST_F(CreatureJsonTest, MembersAndValues) {
  ScriptedRandom random;
  random.faces(100, {34});  // armour + 6
  const Json j = roll(random, 3);
  std::vector<std::string> keys;
  // ordered_json keeps the order of insertion, so this checks the order of the members as well as
  // their presence.
  for (const auto& item : j.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "seed", "index", "category", "id", "name", "characteristics", "magicPoints",
                      "fatiguePoints", "hitPoints", "dexStrikeRank", "baseStrikeRank",
                      "damageBonus", "move", "hitLocations", "categoryModifiers", "skills",
                      "weapons", "chaos", "description"}));
  EXPECT_EQ(j["seed"], 42);
  EXPECT_EQ(j["index"], 3);
  EXPECT_EQ(j["category"], 2);
  EXPECT_EQ(j["id"], 5);
  EXPECT_EQ(j["name"], "小さな獣");
  EXPECT_EQ(j["characteristics"],
            Json::parse(R"({"STR":16,"CON":11,"SIZ":12,"INT":14,"POW":13,"DEX":14,"APP":10})"));
  EXPECT_EQ(j["magicPoints"], 13);
  EXPECT_EQ(j["fatiguePoints"], 27);
  EXPECT_EQ(j["hitPoints"], 12);
  EXPECT_EQ(j["dexStrikeRank"], 3);
  EXPECT_EQ(j["baseStrikeRank"], 5);
  EXPECT_EQ(j["damageBonus"], "1d4");
  EXPECT_EQ(j["move"], Json::parse(R"(["3","２"])"));

  ASSERT_EQ(j["hitLocations"].size(), 7u);
  // Armour 8 is the template's 2 plus the chaos bonus of 6; the last location below likewise has 4
  // + 6 = 10.
  EXPECT_EQ(j["hitLocations"][0], Json::parse(R"({"name":"右  脚","melee":"01-04",
      "missile":"01-03","meleeRange":[1,4],"missileRange":[1,3],"armour":8,"hitPoints":4})"));
  EXPECT_EQ(j["hitLocations"][3]["melee"], "12");
  // A single number still becomes a pair, so a reader can treat the ranges alike.
  EXPECT_EQ(j["hitLocations"][3]["meleeRange"], Json::parse("[12,12]"));
  EXPECT_EQ(j["hitLocations"][3]["hitPoints"], 5);
  EXPECT_EQ(j["hitLocations"][6]["armour"], 10);

  ASSERT_EQ(j["categoryModifiers"].size(), 7u);
  EXPECT_EQ(j["categoryModifiers"][0], Json::parse(R"({"name":"運動","value":5})"));
  EXPECT_EQ(j["categoryModifiers"][6]["name"], "隠密");

  // 25 plus the modifier 5 gives 30, while skill 35 keeps its 7.5 unchanged.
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

TEST_F(CreatureJsonTest, LaterIndividualsOverwriteTheirValues) {
  // One writer serves both individuals, so whatever the second does not overwrite would still hold
  // the first one's values.
  CreatureJsonWriter writer(tmpl, tables, RollSubject{1, 1, 1, "x"});
  ScriptedRandom first;
  // The six-sided faces 1 + 1 make the bonus of 2, and STR becomes 16 + 2 = 18.
  first.faces(100, {96}).faces(95, {10}).faces(6, {1, 1}).faces(95, {80});  // STR + 2
  generateCreature(tmpl, tables, first, chaos, creature);
  const Json a = writer.build(1, creature, chaos);
  EXPECT_EQ(a["characteristics"]["STR"], 18);
  EXPECT_EQ(a["chaos"]["lines"], Json::parse(R"(["付属器官。","あり（ＳＴＲ）"])"));
  EXPECT_EQ(a["chaos"]["bonus"]["STR"], 2);

  ScriptedRandom second;
  // This roll leaves one chaos line where the first left two, so the list must shrink and the STR
  // bonus return to 0.
  second.faces(100, {23});
  generateCreature(tmpl, tables, second, chaos, creature);
  const Json b = writer.build(2, creature, chaos);
  EXPECT_EQ(b["index"], 2);
  EXPECT_EQ(b["characteristics"]["STR"], 16);
  EXPECT_EQ(b["chaos"]["lines"], Json::parse(R"(["高発火性"])"));
  EXPECT_EQ(b["chaos"]["bonus"]["STR"], 0);
}

TEST_F(CreatureJsonTest, FractionsNoDamageBonusAndEmptySections) {
  tmpl = testing::fixedTemplate({6.25f, 10, 6.25f, 10, 10, 10, 0.3f});
  tmpl.locationCount = 0;
  ScriptedRandom random;
  random.faces(100, {80});
  const Json j = roll(random);
  EXPECT_EQ(j["characteristics"]["STR"], 6.25);
  EXPECT_TRUE(j["characteristics"]["SIZ"].is_number_float());
  // A whole value is written as an integer although the template holds it as a float.
  EXPECT_TRUE(j["characteristics"]["CON"].is_number_integer());
  EXPECT_TRUE(j["damageBonus"].is_null()) << "12.5 has no damage bonus";
  EXPECT_EQ(j["hitLocations"], Json::array());
  EXPECT_EQ(j["skills"], Json::array());
  EXPECT_EQ(j["weapons"], Json::array());
  EXPECT_EQ(j["description"], Json::array());
  const std::string line = j.dump();
  // 0.3f widened to double would print as 0.30000001192092896. The closing brace in the search
  // makes sure that no digits follow the 3.
  EXPECT_NE(line.find("\"APP\":0.3}"), std::string::npos) << line;
}

// Lines put together from the split pieces read exactly as the whole object
// serialised, also with a text that looks like the markers (which makes the
// writer serialise whole) and with every section empty.
TEST_F(CreatureJsonTest, SplicedLinesEqualTheWholeObject) {
  auto check = [&](bool splices) {
    CreatureJsonWriter writer(tmpl, tables, RollSubject{7, 3, 2, lit("獣")});
    EXPECT_EQ(writer.splicesLines(), splices);
    RandomSource random(2024);
    for (int index = 1; index <= 500; ++index) {
      generateCreature(tmpl, tables, random, chaos, creature);
      std::string line;
      writer.appendLine(line, index, creature, chaos);
      // The replace handler puts U+FFFD for invalid UTF-8 where the default would throw.
      ASSERT_EQ(line, writer.build(index, creature, chaos)
                              .dump(-1, ' ', false, Json::error_handler_t::replace) +
                          "\n");
    }
  };
  // Varying, fractional characteristics make the 500 lines differ, so stale pieces would be
  // noticed.
  for (auto& dice : tmpl.abilityDice) dice = {3, 6, 0.5f, 1};
  check(true);
  // The literal is split because "\x010" would be read as one hexadecimal escape.
  tmpl.noteLine[0] =
      "\x01"
      "0\x01";
  check(false);
  // Here the text holds a backslash and "u0001" as plain characters, which resembles the escaped
  // form of the control character.
  tmpl.noteLine[0] = "\\u0001";
  check(false);
  tmpl = testing::threeD6Template();
  tmpl.locationCount = 0;
  check(true);
}

TEST(JsonNumber, WholeFractionalAndNotANumber) {
  EXPECT_EQ(jsonNumber(12).dump(), "12");
  // Negative zero loses its sign instead of appearing as -0.0.
  EXPECT_EQ(jsonNumber(-0.0f).dump(), "0");
  EXPECT_EQ(jsonNumber(-3).dump(), "-3");
  EXPECT_EQ(jsonNumber(12.5f).dump(), "12.5");
  EXPECT_EQ(jsonNumber(0.1f).dump(), "0.1");
  // 1e20 is beyond a 64-bit integer, so it stays a floating-point number although it is whole.
  EXPECT_EQ(jsonNumber(1e20f).dump(), "1e+20");
  // JSON has no notation for infinity or NaN, hence null.
  EXPECT_TRUE(jsonNumber(std::numeric_limits<float>::infinity()).is_null());
  EXPECT_TRUE(jsonNumber(std::nanf("")).is_null());
}

TEST(JsonRange, Texts) {
  EXPECT_EQ(jsonRange("01-04"), Json::parse("[1,4]"));
  EXPECT_EQ(jsonRange("20"), Json::parse("[20,20]"));
  // Text that is empty, lacks an end or holds a letter gives null, not half a range.
  EXPECT_TRUE(jsonRange("").is_null());
  EXPECT_TRUE(jsonRange("1-").is_null());
  EXPECT_TRUE(jsonRange("a-3").is_null());
}

TEST(CreatureJson, SameSeedSameLines) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate tmpl = testing::threeD6Template();
  // Random source, chaos state, creature and writer are made anew in each call, so nothing but the
  // seed changes between runs.
  auto lines = [&](std::uint32_t seed) {
    RandomSource random(seed);
    ChaosState chaos;
    GeneratedCreature creature;
    CreatureJsonWriter writer(tmpl, tables, RollSubject{seed, 1, 1, "x"});
    std::string out;
    for (int index = 1; index <= 300; ++index) {
      generateCreature(tmpl, tables, random, chaos, creature);
      writer.appendLine(out, index, creature, chaos);
    }
    return out;
  };
  const std::string a = lines(31337);
  EXPECT_EQ(a, lines(31337));
  EXPECT_NE(a, lines(31338));
  // One line end per individual: appendLine adds to out without clearing it, and no text may bring
  // in a raw line break.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 300);
}

}  // namespace
}  // namespace bestiaron
