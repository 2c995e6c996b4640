// `roll --explain`: explaining draws nothing and changes no individual; the
// "explain" member agrees, bit for bit, with the values of its own line for
// every bundled creature and for edge templates; the text shows the chaos
// rolls as they happened and the rules where they applied, within 80
// columns and without characters of ambiguous width.
#include "report/model/explanation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chaos/chaos_table.h"
#include "generation/generate.h"
#include "report/model/encounter.h"
#include "report/render/explanation_json.h"
#include "report/render/explanation_text.h"
#include "report/render/json_renderer.h"
#include "support/bundled_creatures.h"
#include "support/scripted_random.h"
#include "support/templates.h"
#include "text/codec.h"
#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

using Json = nlohmann::ordered_json;
using sjis::lit;
using testing::ScriptedRandom;

// Loaded at the first call and shared by the whole run: each later call hands out a reference to
// the same static object, so callers may keep pointers into it.
const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

// Comparing bit patterns is stricter than ==: it tells 0.0 from -0.0, and a last-digit rounding
// difference cannot pass.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
// The parser holds fractions as double; narrowing brings the value back to the single precision in
// which the checks below repeat the arithmetic. A null or a string makes get<double>() throw, so a
// member of the wrong kind fails the test rather than reading as 0.
float f(const Json& j) { return static_cast<float>(j.get<double>()); }

// getline() drops the newline, so a text that ends in one yields no empty last line, while blank
// lines in the middle are kept.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The JSON lines of `count` individuals of `tmpl` from `seed`, explained or
// not, through the roll itself.
std::vector<std::string> jsonLines(const CreatureTemplate& tmpl, std::uint32_t seed, int count,
                                   bool explain) {
  Encounter encounter{seed, 0, {{1, 1, "x", &tmpl, count}}};
  encounter.explain = explain;
  JsonLinesRenderer renderer;
  std::string out;
  // The blocks are joined first and cut into lines only at the end, so it does not matter where
  // one block stops and the next begins.
  EXPECT_TRUE(rollEncounter(encounter, tables(), renderer, [&out](std::string_view block) {
    out.append(block);
    return true;
  }));
  return linesOf(out);
}

// Templates at the edges of what generation does: fractional dice and
// multipliers, no dice, dice of 0 and of fractional sides, more dice than one
// block of random values, every special weapon number, a skill without a
// category, 300 hit points and more.
std::vector<CreatureTemplate> edgeTemplates() {
  std::vector<CreatureTemplate> all;
  CreatureTemplate t = testing::threeD6Template();
  // The four numbers are count, sides, addend and multiplier: this is 0.5 x (2.5 dice of 5.5 sides
  // + 1.5).
  t.abilityDice[0] = {2.5f, 5.5f, 1.5f, 0.5f};
  t.abilityDice[1] = {3, 0, 0, 1};
  t.abilityDice[3] = {0, 6, 10, 1};
  t.abilityDice[5] = {3, 6, 0.5f, 1};
  t.locationArmour = {1, 2, 3, 4, 5, 6, 7};
  t.weaponCount = 4;
  // After name and damage come attack, parry, armour and strike rank. In the first three, -1 means
  // "none" and counts as 0; as a strike rank, -1 takes the DEX strike rank, -2 is a fixed 10 and
  // -3 a fixed 0. Other numbers are terms to which a modifier or the base strike rank may be
  // added.
  t.weapons[0] = {lit("爪"), "1d6", 30, -1, -1, -1};
  t.weapons[1] = {lit("牙"), "2d4", -1, 20, 8, -2};
  t.weapons[2] = {lit("尾"), "1d8", 25, 25, 0, -3};
  t.weapons[3] = {"x", "1d3", 0, 0, 2, 4};
  t.skillCount = 3;
  t.skills[0] = {3, 25};
  // 35 is the skill without a category: its value is the bare 7.5, with no modifier added.
  t.skills[1] = {35, 7.5f};
  t.skills[2] = {33, 10};
  all.push_back(t);
  CreatureTemplate many = testing::threeD6Template();
  // With multiplier 1 and no addend, 700 dice for CON and 600 for SIZ give at least 700 and 600,
  // so the hit points are at least (700 + 600) / 2 = 650.
  many.abilityDice[1] = {700, 6, 0, 1};
  many.abilityDice[2] = {600, 6, 0, 1};
  many.bodyType = 13;
  many.locationCount = 12;
  all.push_back(many);
  return all;
}

// Every creature of the bundled files and the edge templates, with a name
// for messages.
std::vector<std::pair<std::string, const CreatureTemplate*>> everyTemplate() {
  // Static because the result holds pointers into it: a local vector would be gone when the caller
  // follows them. The list itself is built anew at each call.
  static const std::vector<CreatureTemplate> edges = edgeTemplates();
  std::vector<std::pair<std::string, const CreatureTemplate*>> all;
  for (const auto& c : testing::bundledLibrary().creatures) all.push_back({who(c), &c.tmpl});
  for (std::size_t k = 0; k < edges.size(); ++k)
    all.push_back({"edge template " + std::to_string(k), &edges[k]});
  return all;
}

// Each template is rolled twice from the same seed, 25 individuals in a row. They share one stream
// of random numbers, so a single extra draw while explaining one of them would shift the dice of
// those that follow, even if that one came out right.
TEST(Explanation, ExplainingChangesNoIndividualNorTheOnesAfterIt) {
  int seed = 1;
  for (const auto& [name, tmpl] : everyTemplate()) {
    // The seed moves on only in the second call, so both rolls of a template use the same one and
    // the next template gets a new one.
    const std::vector<std::string> plain =
        jsonLines(*tmpl, static_cast<std::uint32_t>(seed), 25, false);
    const std::vector<std::string> explained =
        jsonLines(*tmpl, static_cast<std::uint32_t>(seed++), 25, true);
    ASSERT_EQ(plain.size(), 25u) << name;
    ASSERT_EQ(explained.size(), 25u) << name;
    for (std::size_t k = 0; k < plain.size(); ++k) {
      // The same line byte for byte, with one more member at its end.
      const std::string head = plain[k].substr(0, plain[k].size() - 1) + ",\"explain\":";
      // The head is the plain line without its closing brace: {"a":1} becomes {"a":1,"explain":
      // and the explained line must begin with just that.
      ASSERT_EQ(explained[k].compare(0, head.size(), head), 0)
          << name << ", individual " << k + 1 << "\n"
          << explained[k];
      // ordered_json keeps the members in the order read, so dump() gives the line back only if it
      // was written in the library's compact form. Erasing "explain" then shows that nothing else
      // was added after it, which the comparison of the head alone would let through.
      Json j = Json::parse(explained[k]);
      EXPECT_EQ(j.dump(), explained[k]) << "written as dump() writes it";
      j.erase("explain");
      EXPECT_EQ(j, Json::parse(plain[k])) << name << ", individual " << k + 1;
    }
  }
}

// The chaos rolls from `next` on form one roll and the rolls it nests; their
// bonuses are added to `bonus`. Returns the roll after them.
std::size_t expectChaosRoll(const Json& rolls, std::size_t next, int depth,
                            std::map<std::string, float>& bonus) {
  // A function that returns a value cannot use ASSERT_LT, so the check is followed by an explicit
  // return: indexing a const JSON array past its end is undefined.
  EXPECT_LT(next, rolls.size());
  if (next >= rolls.size()) return next;
  const Json& roll = rolls[next++];
  EXPECT_EQ(roll["depth"], depth);
  // The first roll is 1D100 and nested ones are 1D95, so a nested roll cannot reach 96-100, the
  // row that rolls twice.
  EXPECT_EQ(roll["sides"], depth == 0 ? 100 : 95);
  EXPECT_GE(roll["result"], roll["range"][0]);
  EXPECT_LE(roll["result"], roll["range"][1]);
  const std::string effect = roll["effect"];
  EXPECT_EQ(roll["bonus"].is_null(), effect != "bonus");
  // Added, not assigned, because two nested rolls may hit the same row: +10 and +23 on STR must
  // come out as 33. A target not seen before starts at 0.
  if (effect == "bonus") bonus[roll["bonus"]["target"]] += f(roll["bonus"]["amount"]);
  // A fixed bonus such as AP +6 has no dice of its own and so nothing to compare here.
  if (effect == "bonus" && !roll["rolls"].empty()) {
    EXPECT_EQ(roll["bonus"]["amount"], roll["rolls"][0]["value"]);
  }
  // The list is flat, in the order rolled, and the depth alone shows the nesting. For 97, 87, 88,
  // 4, 34 the first rolls twice: 87 takes 88 beneath it and 88 takes 4, then 34 is the second roll
  // at depth 1, and the index returned is 5.
  const int nested = effect == "doubling" ? 1 : effect == "rollTwice" ? 2 : 0;
  for (int k = 0; k < nested; ++k) next = expectChaosRoll(rolls, next, depth + 1, bonus);
  return next;
}

// Every fact of the "explain" member of line `j` against the line's own
// values and the template, bit for bit where generation's arithmetic is.
void expectAgreement(const Json& j, const CreatureTemplate& tmpl) {
  const Json& e = j["explain"];
  const Json& chars = j["characteristics"];
  const Json& bonus = j["chaos"]["bonus"];

  std::map<std::string, float> chaosBonus;
  // Starting at 0 and ending at the size means exactly one outermost roll with nothing left over.
  // This call also fills chaosBonus, so it must come before the comparisons with the line's
  // bonuses.
  EXPECT_EQ(expectChaosRoll(e["chaos"], 0, 0, chaosBonus), e["chaos"].size());
  EXPECT_EQ(chaosBonus["AP"], f(bonus["armour"]));

  for (int i = 0; i < kCharacteristics; ++i) {
    const char* name = kCharacteristicNames[static_cast<std::size_t>(i)];
    const Json& c = e["characteristics"][name];
    const auto& dice = tmpl.abilityDice[static_cast<std::size_t>(i)];
    EXPECT_EQ(bits(f(c["count"])), bits(dice[0]));
    // The template's count may be fractional, as in 2.5 dice; loopCount() says how many faces that
    // makes.
    EXPECT_EQ(c["faces"].size(), static_cast<std::size_t>(loopCount(dice[0]))) << name;
    // Summed in float and in the order listed, since the result is compared bit for bit and
    // another order or precision could round differently.
    float sum = 0;
    for (const Json& face : c["faces"]) sum += f(face);
    EXPECT_EQ(bits(f(c["diceSum"])), bits(sum)) << name;
    EXPECT_EQ(chaosBonus[name], f(bonus[name])) << name;
    EXPECT_EQ(bits(f(c["chaosBonus"])), bits(f(bonus[name]))) << name;
    // The value is worked out again from the parts shown: 0.5 x (15 + 20) + 0 = 17.5. It must
    // match both the line's characteristic and the explanation's own value.
    const float value = f(c["multiplier"]) * (sum + f(c["addend"])) + f(c["chaosBonus"]);
    EXPECT_EQ(bits(value), bits(f(chars[name]))) << name << "\n" << c.dump();
    EXPECT_EQ(bits(f(c["value"])), bits(value)) << name;
  }

  const float str = f(chars["STR"]), con = f(chars["CON"]), siz = f(chars["SIZ"]);
  const float dex = f(chars["DEX"]), pow = f(chars["POW"]);
  EXPECT_EQ(f(e["magicPoints"]["POW"]), pow);
  EXPECT_EQ(e["magicPoints"]["value"], j["magicPoints"]);
  EXPECT_EQ(bits(f(e["fatiguePoints"]["value"])), bits(str + con));
  EXPECT_EQ(e["fatiguePoints"]["value"], j["fatiguePoints"]);
  // CON 10 and SIZ 23 give 16.5, which lies exactly between two whole numbers and goes to the even
  // one, 16. The flag must be set in just such cases, not whenever something is rounded.
  const float half = f(e["hitPoints"]["half"]);
  EXPECT_EQ(bits(half), bits((con + siz) / 2));
  EXPECT_EQ(e["hitPoints"]["halfToEven"], half - std::floor(half) == 0.5f);
  EXPECT_EQ(bits(roundHalfEven(half)), bits(f(j["hitPoints"])));
  EXPECT_EQ(e["hitPoints"]["value"], j["hitPoints"]);
  EXPECT_EQ(bits(f(e["damageBonus"]["sum"])), bits(str + siz));
  EXPECT_EQ(e["damageBonus"]["value"], j["damageBonus"]);
  EXPECT_EQ(e["dexStrikeRank"]["step"], strikeRankStep(dex));
  EXPECT_EQ(e["dexStrikeRank"]["value"], j["dexStrikeRank"]);
  EXPECT_EQ(e["baseStrikeRank"]["sizStep"], strikeRankStep(siz));
  // The SIZ step counts one less than its number: SIZ 23 is step 1, so with a DEX strike rank of 0
  // the base is (1 - 1) + 0 = 0.
  EXPECT_EQ(
      f(j["baseStrikeRank"]),
      static_cast<float>(e["baseStrikeRank"]["sizStep"].get<int>() - 1) + f(j["dexStrikeRank"]));

  const float hp = f(j["hitPoints"]);
  // Fatal, because the loop indexes both arrays by the same number. ASSERT leaves only this
  // function, so a caller that should stop has to ask for failures itself.
  ASSERT_EQ(e["hitLocations"].size(), j["hitLocations"].size());
  for (std::size_t r = 0; r < j["hitLocations"].size(); ++r) {
    const Json& l = e["hitLocations"][r];
    EXPECT_EQ(l["name"], j["hitLocations"][r]["name"]);
    EXPECT_EQ(bits(f(l["product"])), bits(hp * f(l["share"])));
    // Shares round up: 16 x 0.33 = 5.28 gives 6. The product before rounding is checked
    // separately, bit for bit.
    EXPECT_EQ(f(l["hitPoints"]), locationShare(hp, static_cast<float>(l["shareClass"].get<int>())));
    EXPECT_EQ(l["hitPoints"], j["hitLocations"][r]["hitPoints"]);
    EXPECT_EQ(f(l["armour"]["template"]), tmpl.locationArmour[r]);
    EXPECT_EQ(l["armour"]["chaos"], bonus["armour"]);
    EXPECT_EQ(l["armour"]["value"], j["hitLocations"][r]["armour"]);
  }

  // Filled from the seven categories here and looked up by name for the skills and weapons below,
  // so this loop must run first.
  std::map<std::string, float> modifier;
  for (std::size_t k = 0; k < 7; ++k) {
    const Json& c = e["categoryModifiers"][k];
    EXPECT_EQ(c["name"], j["categoryModifiers"][k]["name"]);
    EXPECT_EQ(c["value"], j["categoryModifiers"][k]["value"]);
    double sum = 0;
    for (const Json& term : c["terms"]) {
      const float v = f(chars[term["characteristic"].get<std::string>()]);
      EXPECT_EQ(f(term["value"]), v);
      const float amount = characteristicInfluence(v, term["influence"] == "primary");
      EXPECT_EQ(f(term["amount"]), amount);
      sum += term["subtracted"].get<bool>() ? -amount : amount;
    }
    // The one check with a tolerance: the terms are added here in double, which need not round as
    // the value in the line did. For example 4 - 13 - 0.5 = -9.5.
    EXPECT_NEAR(sum, c["value"].get<double>(), 1e-4) << c.dump();
    modifier[c["name"]] = f(c["value"]);
  }

  ASSERT_EQ(e["skills"].size(), j["skills"].size());
  for (std::size_t i = 0; i < j["skills"].size(); ++i) {
    const Json& s = e["skills"][i];
    EXPECT_EQ(s["name"], j["skills"][i]["name"]);
    // A skill without a category has base 0; looking up a null name in the map is avoided.
    EXPECT_EQ(f(s["base"]), s["category"].is_null() ? 0.0f : modifier[s["category"]]);
    EXPECT_EQ(f(s["percent"]), tmpl.skills[i].skillPercent);
    EXPECT_EQ(bits(f(s["base"]) + f(s["percent"])), bits(f(j["skills"][i]["value"])));
  }

  ASSERT_EQ(e["weapons"].size(), j["weapons"].size());
  for (std::size_t i = 0; i < j["weapons"].size(); ++i) {
    const WeaponRow& row = tmpl.weapons[i];
    const Json& w = e["weapons"][i];
    // Strike rank comes first here although it is last in the template's row. The order must match
    // keys[], and the check of the "fixed" rule relies on index 0 being the strike rank.
    const float terms[] = {row.weaponStrikeRank, row.weaponAttack, row.weaponParry,
                           row.weaponArmour};
    const char* const keys[] = {"strikeRank", "attack", "parry", "armour"};
    for (int v = 0; v < 4; ++v) {
      const Json& value = w[keys[v]];
      EXPECT_EQ(f(value["term"]), terms[v]);
      EXPECT_EQ(value["value"], j["weapons"][i][keys[v]]) << keys[v];
      // The rule named in the explanation picks the arithmetic to repeat, and the branches for -1,
      // -2 and -3 also check that the template's number really calls for that rule.
      const std::string rule = value["rule"];
      const float shown = f(value["value"]);
      if (rule == "term") {
        EXPECT_EQ(shown, terms[v]);
      } else if (rule == "modifier") {
        EXPECT_EQ(f(value["modifier"]), modifier[value["category"]]);
        EXPECT_EQ(shown, terms[v] + f(value["modifier"]));
      } else if (rule == "baseStrikeRank") {
        EXPECT_EQ(value["baseStrikeRank"], j["baseStrikeRank"]);
        EXPECT_EQ(shown, terms[v] + f(j["baseStrikeRank"]));
      } else if (rule == "dexStrikeRank") {
        EXPECT_EQ(terms[v], -1);
        EXPECT_EQ(value["value"], j["dexStrikeRank"]);
      } else if (rule == "fixed") {
        EXPECT_EQ(v, 0) << "only the strike rank is fixed";
        EXPECT_TRUE((terms[v] == -2 && shown == 10) || (terms[v] == -3 && shown == 0));
      } else {
        EXPECT_EQ(rule, "none") << keys[v];
        EXPECT_EQ(terms[v], -1);
        EXPECT_EQ(shown, 0);
      }
    }
  }
}

TEST(Explanation, TheJsonMemberAgreesWithTheIndividualsOwnValues) {
  std::set<std::string> rules;
  int seed = 100;
  for (const auto& [name, tmpl] : everyTemplate()) {
    // The range expression is evaluated once, so the seed goes up per template and not per line.
    for (const std::string& line : jsonLines(*tmpl, static_cast<std::uint32_t>(seed++), 25, true)) {
      const Json j = Json::parse(line);
      SCOPED_TRACE(name + ", individual " + std::to_string(j["index"].get<int>()));
      expectAgreement(j, *tmpl);
      for (const Json& w : j["explain"]["weapons"])
        for (const char* key : {"strikeRank", "attack", "parry", "armour"})
          rules.insert(std::string(key) + " " + w[key]["rule"].get<std::string>());
      // Stops at the first individual that disagrees; otherwise one mistake would be reported for
      // each of the many lines.
      if (::testing::Test::HasFailure()) return;
    }
  }
  // Shows that the templates reach each of these nine pairs, so no branch of the weapon check
  // passes merely by not being run, and that no other pair turns up, such as a strike rank of
  // "none".
  EXPECT_EQ(rules,
            (std::set<std::string>{"strikeRank baseStrikeRank", "strikeRank dexStrikeRank",
                                   "strikeRank fixed", "attack modifier", "attack none",
                                   "parry modifier", "parry none", "armour term", "armour none"}));
}

// One individual of `tmpl` rolled from `random` with its explanation: the
// text and the JSON line.
struct Explained {
  std::vector<std::string> text;
  Json json;
};

// Text and JSON are made from the same individual, so the tests can compare the two. The script
// behind `random` must hold what one individual draws.
Explained explain(const CreatureTemplate& tmpl, RandomSource& random) {
  const KindReport kind = makeKindReport({1, 1, lit("試し"), &tmpl, 1}, tables());
  const GenerationPlan plan = planGeneration(tmpl, tables());
  IndividualRoll roll;
  Explanation explanation;
  rollIndividual(kind, plan, random, 1, roll, explanation);
  std::string text;
  ExplanationTextWriter(tables()).append(text, kind, roll.report, explanation);
  JsonLinesRenderer json;
  std::string line;
  // The three calls append to one string that is then parsed as a single JSON value, so
  // beginRoll() and beginKind() must not add a value of their own. individual() gets no
  // explanation: what it writes as "explain" reaches it through the report that rollIndividual()
  // filled.
  json.beginRoll(RollInfo{}, line);
  json.beginKind(kind, line);
  json.individual(kind, roll.report, line);
  Explained result{linesOf(text), Json::parse(line)};
  expectAgreement(result.json, tmpl);
  return result;
}

// The lines of `text` from the one that is `first` on, `count` of them.
std::vector<std::string> linesFrom(const std::vector<std::string>& text, const std::string& first,
                                   std::size_t count) {
  const auto at = std::find(text.begin(), text.end(), first);
  // A missing line comes back as a message, so the caller's comparison fails and names it. Where
  // fewer than `count` lines are left the result is shorter, which fails the comparison too.
  if (at == text.end()) return {"no line \"" + first + "\""};
  return {at, at + static_cast<std::ptrdiff_t>(
                       std::min<std::size_t>(count, static_cast<std::size_t>(text.end() - at)))};
}

TEST(Explanation, ChaosRollsAsTheyHappened) {
  // Seven characteristics without dice, so the chaos rolls are what uses up the script.
  const CreatureTemplate tmpl = testing::fixedTemplate({10, 10, 10, 10, 10, 10, 10});
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::vector<int>>> script;  // sides and faces, in order
    std::vector<std::string> lines;
  };
  // In the third case the same row hits twice: 1+2+3+4 = 10 and 5+6+6+6 = 23, so STR is 10 + 33 =
  // 43. In the last, a face of 3 is scaled by 1000 and shown as 3000.
  const Case cases[] = {
      {"roll twice: a doubling that nests a doubling, then armour",
       {{100, {97}}, {95, {87, 88, 4}}, {6, {3, 4}}, {95, {34}}},
       {"混沌の諸相：", "  1D100 = 97 -> 96-100 ２回振る（1D95 を２回）",
        "    1D95 = 87 -> 87-88 ２倍になる（続けて 1D95）",
        "      1D95 = 88 -> 87-88 ２倍になる（続けて 1D95）",
        "        1D95 = 4 -> 04-05 ＰＯＷ +2D6 = 7", "    1D95 = 34 -> 33-35 ＡＰ +6"}},
      {"a doubling, then a text with two rolled numbers",
       {{100, {88}}, {95, {20}}, {6, {3}}, {10, {5, 7}}},
       {"混沌の諸相：", "  1D100 = 88 -> 87-88 ２倍になる（続けて 1D95）",
        "    1D95 = 20 -> 19-20 1D6 = 3, 2D10 = 12 酸（１２ＰＯＴ）を１日３回、吐ける。"}},
      {"roll twice, the same row twice",
       {{100, {100}}, {95, {12}}, {6, {1, 2, 3, 4}}, {95, {12}}, {6, {5, 6, 6, 6}}},
       {"混沌の諸相：", "  1D100 = 100 -> 96-100 ２回振る（1D95 を２回）",
        "    1D95 = 12 -> 12 ＳＴＲ +4D6 = 10", "    1D95 = 12 -> 12 ＳＴＲ +4D6 = 23",
        "能力値 ＝ 倍率 x (ダイス + 加算) + 混沌：", "  ＳＴＲ  1 x (0D6[]=0 + 10) + 33 = 43"}},
      {"gems: a rolled value scaled",
       {{100, {70}}, {10, {3}}},
       {"混沌の諸相：",
        "  1D100 = 70 -> 70 1D10x1000 = 3000 体表に　３０００ペニー相当の玉石など。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedRandom random;
    for (const auto& [sides, faces] : c.script)
      for (int face : faces) random.faces(sides, {face});
    const Explained e = explain(tmpl, random);
    // A value left over means that a nested roll or its dice were not drawn.
    EXPECT_EQ(random.left(), 0u) << "every value drawn, and no more";
    EXPECT_EQ(linesFrom(e.text, c.lines[0], c.lines.size()), c.lines);
  }
}

TEST(Explanation, DerivedValuesWithTheirRules) {
  // Fractional characteristics: STR 0.5 x (3D6 + 20), DEX 9.5 (between two
  // strike-rank steps); CON 10 and SIZ 23 for a half that goes to the even
  // neighbour; STR + SIZ 40.5, between two damage bonuses; the first
  // table's class-2 legs.
  CreatureTemplate tmpl = testing::fixedTemplate({0, 10, 23, 12, 10, 9.5f, 10});
  // The faces 5, 6 and 4 scripted below make 15, so STR is 0.5 x (15 + 20) = 17.5.
  tmpl.abilityDice[0] = {3, 6, 20, 0.5f};
  tmpl.weaponCount = 4;
  tmpl.weapons[0] = {lit("爪"), "1d6", 30, -1, -1, -1};
  tmpl.weapons[1] = {lit("牙"), "2d4", -1, 20, 8, -2};
  tmpl.weapons[2] = {lit("尾"), "1d8", 25, 25, 0, -3};
  tmpl.weapons[3] = {lit("角"), "1d10", 10, 5, 2, 3};
  tmpl.skillCount = 2;
  tmpl.skills[0] = {3, 25};
  tmpl.skills[1] = {35, 7.5f};
  ScriptedRandom random;
  // An 80 on the chaos roll gives no bonus and draws nothing more, which is why the expected lines
  // show + 0 throughout.
  random.faces(100, {80}).faces(6, {5, 6, 4});
  const Explained e = explain(tmpl, random);
  const std::vector<std::string> expected = {
      "  ＳＴＲ  0.5 x (3D6[5,6,4]=15 + 20) + 0 = 17.5",
      "  ＣＯＮ  1 x (0D6[]=0 + 10) + 0 = 10",
      "  ＳＩＺ  1 x (0D6[]=0 + 23) + 0 = 23",
      "  ＩＮＴ  1 x (0D6[]=0 + 12) + 0 = 12",
      "  ＰＯＷ  1 x (0D6[]=0 + 10) + 0 = 10",
      "  ＤＥＸ  1 x (0D6[]=0 + 9.5) + 0 = 9.5",
      "  ＡＰＰ  1 x (0D6[]=0 + 10) + 0 = 10",
      "ＭＰ．  ＰＯＷ 10 = 10",
      "ＦＰ．  ＳＴＲ 17.5 + ＣＯＮ 10 = 27.5",
      "ＨＰ．  (ＣＯＮ 10 + ＳＩＺ 23) / 2 = 16.5 -> 16（偶数丸め）",
      "ダメージボーナス  ＳＴＲ 17.5 + ＳＩＺ 23 = 40.5 -> なし",
      "DEX.SR  ＤＥＸ 9.5 の段階 0 = 0",
      "基本SR  (ＳＩＺ 23 の段階 1 - 1) + DEX.SR 0 = 0",
      "身体部位 ＨＰ ＝ ＨＰ x 割合（切り上げ）：",
      "  右  脚  分類2  16 x 0.33 = 5.28 -> 6   ＡＰ 0 + 混沌 0 = 0"};
  EXPECT_EQ(linesFrom(e.text, expected[0], expected.size()), expected);
  const std::vector<std::string> modifiers = {
      "  運動  ＳＴＲ 17.5（副 4） - ＳＩＺ 23（主 13） + ＤＥＸ 9.5（主 -0.5） = -9.5"};
  EXPECT_EQ(linesFrom(e.text, modifiers[0], 1), modifiers);
  const std::vector<std::string> rest = {
      "技能 ＝ 技能修正 + 技能％：",
      "  回避      運動 -9.5 + 25 = 15.5%",
      "  （特殊）  修正なし 0 + 7.5 = 7.5%",
      "武器：",
      "  爪  1d6",
      "    SR -1 -> DEX.SR 0、攻撃 30 + 操作 5.5 = 35.5、受け -1 -> 0（なし）、",
      "        ＡＰ -1 -> 0（なし）",
      "  牙  2d4",
      "    SR -2 -> 10（固定）、攻撃 -1 -> 0（なし）、受け 20 + 運動 -9.5 = 10.5、",
      "        ＡＰ 8",
      "  尾  1d8",
      "    SR -3 -> 0（固定）、攻撃 25 + 操作 5.5 = 30.5、受け 25 + 運動 -9.5 = 15.5、",
      "        ＡＰ 0",
      "  角  1d10",
      "    SR 3 + 基本SR 0 = 3、攻撃 10 + 操作 5.5 = 15.5、受け 5 + 運動 -9.5 = -4.5、",
      "        ＡＰ 2"};
  // The block is compared as a whole, so order and line breaks count as well. The horn's parry, 5
  // - 9.5 = -4.5, stays negative: it is not raised to 0.
  EXPECT_EQ(linesFrom(e.text, rest[0], rest.size()), rest);
  EXPECT_TRUE(e.json["explain"]["hitPoints"]["halfToEven"]);
  // Objects of ordered_json are equal only with their members in the same order, so this also
  // fixes term, rule, value.
  EXPECT_EQ(e.json["explain"]["weapons"][1]["strikeRank"],
            Json::parse(R"({"term":-2,"rule":"fixed","value":10})"));
}

TEST(Explanation, ClassTwoAtThreeHundredHitPointsIsOneHigher) {
  // The single-precision product 300 x 0.33 lies above 99, so the location
  // has 100: the explanation shows that product.
  const CreatureTemplate tmpl = testing::fixedTemplate({10, 300, 300, 10, 10, 10, 10});
  // CON and SIZ of 300 give (300 + 300) / 2 = 300 hit points, and the 80 adds no chaos bonus.
  ScriptedRandom random;
  random.faces(100, {80});
  const Explained e = explain(tmpl, random);
  const std::vector<std::string> expected = {
      "  右  脚  分類2  300 x 0.33 = 99.00001 -> 100   ＡＰ 0 + 混沌 0 = 0"};
  EXPECT_EQ(linesFrom(e.text, expected[0], 1), expected);
  // For contrast, a location whose product comes out whole: 120 of 300, with no excess to round
  // up.
  EXPECT_EQ(e.json["explain"]["hitLocations"][3]["product"], 120);
  EXPECT_EQ(e.json["hitLocations"][0]["hitPoints"], 100);
}

// Columns of a UTF-8 line as the program counts them (its Shift-JIS bytes),
// and whether it holds a character of ambiguous width.
struct Width {
  std::size_t columns = 0;
  bool ambiguous = false;
};
// One byte of Shift-JIS is one column: a two-byte character takes two, a single-byte one takes
// one. A character that cannot be converted fails the check and gives an empty width, so the
// missing value is never read.
Width widthOf(const std::string& utf8) {
  const std::optional<std::string> s = sjis::fromUtf8(utf8);
  EXPECT_TRUE(s.has_value()) << utf8;
  if (!s) return {};
  Width w{s->size(), false};
  for (const sjis::Char& c : sjis::Chars(*s))
    if (c.isPair() && sjis::isAmbiguousWidth(static_cast<unsigned char>(c.bytes[0]),
                                             static_cast<unsigned char>(c.bytes[1])))
      w.ambiguous = true;
  return w;
}

// The JSON explanation of a kind's individuals after its second, the kind's
// pieces copied from the plan made then and the texts of numbers and chaos
// rolls kept from the individuals before, is the one written piece by piece:
// for every bundled creature, the edge templates and values that no table of
// numbers holds (NaN, infinities, fractions too small or numbers too long to
// keep, the edges of the table of small numbers and of an int), with kinds
// taking turns on one explanation, and for an explanation that does not
// follow its kind's plan.
TEST(Explanation, JsonFromTheKindsPlanIsTheOneWrittenPieceByPiece) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<CreatureTemplate> extremes(4, testing::threeD6Template());
  extremes[0].abilityDice[kStr] = {2, 6, 0, 3e38f};
  extremes[0].abilityDice[kCon] = {2, 6, 0, 1e35f};
  extremes[1].abilityDice[kSiz] = {2, nan, 0, 1};
  extremes[2].abilityDice[kDex] = {1, 1e-30f, 0, 1};
  extremes[2].abilityDice[kPow] = {2, 6, 0, 0.3f};
  // Values at the edges of the table of small whole numbers and of an int.
  extremes[3].abilityDice = {{{1, 1, 998, 1},
                              {1, 1, 999, 1},
                              {1, 1, -100, 1},
                              {1, 1, -101, 1},
                              {1, 1, 2147483519.0f, 1},
                              {1, 1, -2147483649.0f, 1},
                              {2, 6, 0, -0.0f}}};
  std::vector<std::pair<std::string, const CreatureTemplate*>> all = everyTemplate();
  for (std::size_t k = 0; k < extremes.size(); ++k)
    all.push_back({"extreme template " + std::to_string(k), &extremes[k]});
  std::vector<KindReport> kinds;
  std::vector<GenerationPlan> plans;
  kinds.reserve(all.size());
  plans.reserve(all.size());
  for (const auto& [name, tmpl] : all) {
    kinds.push_back(makeKindReport({1, 1, lit("試し"), tmpl, 1}, tables()));
    plans.push_back(planGeneration(*tmpl, tables()));
  }

  RandomSource random(11);
  IndividualRoll roll;
  Explanation explanation;
  // Writes the individual just rolled both ways: piece by piece by a writer
  // that keeps nothing yet (no plan, no texts of numbers or chaos rolls).
  auto expectSame = [&](std::size_t k, const char* what) {
    std::string fromPlan, pieceByPiece;
    appendExplanationJson(fromPlan, kinds[k], roll.report, explanation);
    std::unique_ptr<ExplanationWriterMemory> kept = std::move(explanation.writerMemory);
    appendExplanationJson(pieceByPiece, kinds[k], roll.report, explanation);
    explanation.writerMemory = std::move(kept);
    EXPECT_EQ(fromPlan, pieceByPiece) << all[k].first << ", " << what;
  };
  std::int64_t number = 0;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    // Five of this kind, then two of the one before it.
    for (std::size_t n = 0; n < 7; ++n) {
      const std::size_t which = n < 5 || k == 0 ? k : k - 1;
      rollIndividual(kinds[which], plans[which], random, ++number, roll, explanation);
      expectSame(which, "in turn");
    }
    rollIndividual(kinds[k], plans[k], random, ++number, roll, explanation);
    expectSame(k, "again");
    for (CategoryExplanation& category : explanation.categories) {
      if (category.termCount == 0) continue;
      --category.termCount;
      expectSame(k, "a category with a term less than its plan's");
      break;
    }
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Explanation, TextFitsEightyColumnsWithoutAmbiguousCharacters) {
  // A template of long names and huge dice besides every bundled creature.
  CreatureTemplate wide = edgeTemplates()[1];
  // Starts from the template with 700 and 600 dice, whose lists of faces are far longer than a
  // line, and adds a long weapon name, a long damage text and numbers of six and seven digits.
  wide.weaponCount = 1;
  wide.weapons[0] = {lit("とても長い名前の武器をもう一度とても長い名前の武器"),
                     lit("１ｄ１０＋２ｄ６＋３ｄ８＋４ｄ１０＋５ｄ１２＋６"),
                     1e6f,
                     1e6f,
                     1e6f,
                     123456};
  // Must outlive `all`, which takes a pointer into it.
  const std::vector<CreatureTemplate> edges = {edgeTemplates()[0], wide};
  std::vector<std::pair<std::string, const CreatureTemplate*>> all = everyTemplate();
  all.push_back({"wide template", &edges[1]});
  // One generator serves the templates in turn, so a creature added or removed changes the
  // individuals of those after it.
  RandomSource random(7);
  for (const auto& [name, tmpl] : all) {
    for (int n = 0; n < 3; ++n) {
      const KindReport kind = makeKindReport({1, 1, lit("試し"), tmpl, 1}, tables());
      IndividualRoll roll;
      Explanation explanation;
      rollIndividual(kind, planGeneration(*tmpl, tables()), random, 1, roll, explanation);
      std::string text;
      ExplanationTextWriter(tables()).append(text, kind, roll.report, explanation);
      // The creature's own texts may hold what they hold (× in a weapon's
      // name); the explanation's words may not.
      for (const std::string& line : linesOf(text)) {
        const Width w = widthOf(line);
        EXPECT_LE(w.columns, 80u) << name << ": " << line;
        // A line may hold an ambiguous character only if a weapon's name or damage text stands in
        // it.
        if (w.ambiguous) {
          bool fromTheCreature = false;
          for (const KindWeapon& weapon : kind.weapons)
            fromTheCreature = fromTheCreature ||
                              line.find(weapon.name.utf8()) != std::string::npos ||
                              line.find(weapon.damage.utf8()) != std::string::npos;
          EXPECT_TRUE(fromTheCreature) << name << ": " << line;
        }
        EXPECT_EQ(line.find_first_of("\t\r\f"), std::string::npos);
        // Blank lines are allowed; testing for them first also keeps back() from being called on
        // an empty string, which is undefined.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << name << ": [" << line << "]";
      }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace bestiaron
