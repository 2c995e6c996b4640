// The text sheet of `roll --format sheet`, written into a copy of its kind's
// text, is byte for byte the sheet drawn on the screen and read off
// (sheetText): for every bundled creature, and for individuals whose values
// the kind's text cannot hold, which are drawn on the screen instead.
#include "ui/screens/sheet_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dice/random_source.h"
#include "library/builtin_tables.h"
#include "report/model/encounter.h"
#include "support/bundled_creatures.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using testing::bundledLibrary;

// Both tests build their kind here. The template goes in by address, so c must outlive the call;
// the tests pass references into the bundled library. Chaos is on unless the caller turns it off.
KindReport kindOf(const testing::BundledCreature& c, const BuiltInTables& tables,
                  bool chaos = true) {
  return makeKindReport({c.category, c.id, c.name, &c.tmpl, 1, chaos}, tables);
}

// One renderer serves all the kinds in turn, with chaos and without, so beginKind has to replace
// what the previous kind left behind; a leftover would break the comparison. Both sides read the
// same roll.report, so this checks how a sheet is written, not how its values are rolled.
TEST(SheetText, EveryBundledCreatureAsTheScreenDrawsIt) {
  const BuiltInTables tables = loadBuiltInTables();
  // With no creatures the loop below would compare nothing and still pass.
  ASSERT_FALSE(bundledLibrary().creatures.empty());
  RandomSource random(2027);
  IndividualRoll roll;
  SheetTextRenderer renderer(tables);
  for (const testing::BundledCreature& c : bundledLibrary().creatures) {
    for (const bool chaos : {true, false}) {
      const KindReport kind = kindOf(c, tables, chaos);
      std::string out;
      renderer.beginKind(kind, out);
      for (int k = 0; k < 6; ++k) {
        rollIndividual(kind, tables, random, k + 1, roll);
        out.clear();
        renderer.individual(kind, roll.report, out);
        // rfind from position 0 asks only whether out begins with the separator. The 2 is written
        // out here, not taken from kSheetSeparator, so look at both if the separator changes.
        if (out.rfind(kSheetSeparator, 0) == 0) out.erase(0, 2);
        ASSERT_EQ(out, sheetText(SheetData{kind, roll.report, tables})) << testing::who(c);
      }
    }
  }
}

// Values a field cannot hold as they are, texts the screen cuts or shows
// otherwise than their UTF-8 form: each individual still reads as drawn.
TEST(SheetText, ValuesTheKindsTextCannotHoldAsTheScreenDrawsThem) {
  const BuiltInTables tables = loadBuiltInTables();
  const testing::BundledCreature& c = bundledLibrary().creatures.front();
  const KindReport kind = kindOf(c, tables);
  // The cases below change element 0 of the locations, weapons and skills, so the kind needs at
  // least one of each.
  ASSERT_FALSE(kind.locations.empty());
  ASSERT_FALSE(kind.weapons.empty());
  ASSERT_FALSE(kind.skills.empty());
  RandomSource random(5);
  IndividualRoll roll;
  rollIndividual(kind, tables, random, 1, roll);
  // One column more than fits: the cut case uses all 67, and substr(1) leaves 66 for the case that
  // just fits.
  const std::string longLine(67, 'x');
  const struct {
    const char* what;
    // A plain function pointer would not do: two of the cases capture longLine.
    std::function<void(IndividualReport&)> change;
  } cases[] = {
      {"as rolled", [](IndividualReport&) {}},
      {"a characteristic of four digits",
       [](IndividualReport& r) { r.creature.charValue[0] = 1000; }},
      {"the least and most of three",
       [](IndividualReport& r) {
         // Three characters hold -99 to 999. The cases on either side step just outside, with 1000
         // and -100, which need four.
         r.creature.charValue[1] = -99;
         r.creature.charValue[2] = 999;
       }},
      {"below the least of three", [](IndividualReport& r) { r.creature.hitPoints = -100; }},
      {"a fraction", [](IndividualReport& r) { r.creature.magicPoints = 2.5f; }},
      {"minus zero", [](IndividualReport& r) { r.creature.fatiguePoints = -0.0f; }},
      {"a location's armour of three digits",
       [](IndividualReport& r) { r.locationArmour[0] = 100; }},
      {"a location's least", [](IndividualReport& r) { r.creature.locationHp[0] = -9; }},
      {"below a location's least", [](IndividualReport& r) { r.creature.locationHp[0] = -10; }},
      {"a weapon's strike rank of three digits",
       [](IndividualReport& r) { r.weapons[0].strikeRank = 123; }},
      {"a skill of four digits", [](IndividualReport& r) { r.creature.skillValue[0] = 1234; }},
      {"a category modifier below the least",
       [](IndividualReport& r) { r.creature.categoryModifier[6] = -100; }},
      {"no damage bonus", [](IndividualReport& r) { r.creature.damageBonus.clear(); }},
      {"a damage bonus longer than its field",
       [](IndividualReport& r) { r.creature.damageBonus = "+10d10"; }},
      {"a damage bonus in Shift-JIS",
       [](IndividualReport& r) { r.creature.damageBonus = sjis::lit("＋２"); }},
      {"a damage bonus with a control byte",
       [](IndividualReport& r) {
         // Split in two because a hex escape takes in every hex digit after it: joined, d4 would
         // become part of the escape.
         r.creature.damageBonus =
             "1\x1b"
             "d4";
       }},
      {"no chaos roll", [](IndividualReport& r) { r.chaosLineCount = 0; }},
      {"two chaos lines",
       [](IndividualReport& r) {
         r.chaosLineCount = 2;
         r.chaosLines[1].assign(sjis::lit("二行目の混沌"));
       }},
      {"a chaos line the screen cuts",
       [&](IndividualReport& r) { r.chaosLines[0].assign(longLine); }},
      {"a chaos line just wide enough",
       [&](IndividualReport& r) { r.chaosLines[0].assign(longLine.substr(1)); }},
      {"a chaos line with a control byte",
       [](IndividualReport& r) { r.chaosLines[0].assign("a\x07z"); }},
      {"a chaos line with a stray byte",
       [](IndividualReport& r) { r.chaosLines[0].assign("a\x81z"); }},
      {"a chaos line with trailing blanks",
       [](IndividualReport& r) {
         r.chaosLineCount = 2;
         r.chaosLines[1].assign("abc   ");
       }},
      {"an empty chaos line", [](IndividualReport& r) { r.chaosLines[0].assign(""); }},
  };
  for (const auto& test : cases) {
    // Each case changes its own copy, so no change carries over into the next.
    IndividualReport report = roll.report;
    test.change(report);
    SheetTextRenderer renderer(tables);
    std::string out;
    renderer.beginKind(kind, out);
    // out is not cleared after beginKind, so the comparison also covers whatever that call wrote.
    renderer.individual(kind, report, out);
    EXPECT_EQ(out, sheetText(SheetData{kind, report, tables})) << test.what;
  }
}

}  // namespace
}  // namespace bestiaron
