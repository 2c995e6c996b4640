// The rows of the text and Markdown rosters written from their kind's
// template are byte for byte the rows laid out cell by cell: for every
// creature of the frozen libraries (tests/fixtures/outputs, the bundled ones
// and the edge ones) and of data/, with and without chaos, and for values that do not fit
// their columns or that the template does not hold, which are laid out cell
// by cell instead; and CSV rows, whose small numbers come from a table, as
// JSON writes each value.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "chaos/chaos_lines.h"
#include "chaos/chaos_table.h"
#include "dice/random_source.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "report/render/chaos_short_form.h"
#include "report/render/json_writer.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "support/bundled_creatures.h"
#include "support/roster_readers.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

// Compares the text of the roster renderers with a second way of getting it, so no expected output
// is stored here. For tables and Markdown the same renderer class is built twice, with its row
// templates on and off, and the two strings must be equal. The first test drives them through
// rollEncounter with whole groups; the second rolls one individual, edits copies of its report and
// hands them to the renderer directly. The CSV test edits a report the same way, parses the output
// back and compares it field by field. The built-in tables are loaded on the first call and shared
// by all the tests.
const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

// Both rosters, each as the template writes it and as laid out cell by cell.
struct Rosters {
  // Appears only in failure messages, to tell which roster differed.
  const char* format;
  // Builds a new renderer on each call, so nothing one rendering leaves in its renderer can reach
  // the next.
  std::function<std::unique_ptr<RollRenderer>(bool rowTemplates)> make;
};
const Rosters kRosters[] = {
    {"table", [](bool t) { return std::make_unique<RosterTableRenderer>(t); }},
    {"markdown", [](bool t) { return std::make_unique<RosterMarkdownRenderer>(t); }},
};

// Joins the blocks the roll hands out into one string. The encounter takes the same constants on
// each call, so two calls with equal groups differ only in the renderer, and any difference in the
// text is the renderer's.
std::string rendered(RollRenderer& renderer, const std::vector<EncounterGroup>& groups) {
  std::string out;
  rollEncounter(Encounter{20240309, 5, groups}, tables(), renderer, [&out](std::string_view block) {
    out += block;
    return true;
  });
  return out;
}

TEST(RosterTemplate, EveryCreatureAsLaidOutCellByCell) {
  const std::filesystem::path fixtures =
      std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs";
  // Groups keep pointers to these templates while more are added. A deque leaves references to its
  // elements valid on emplace_back; a vector would move them when it grows and leave the earlier
  // groups dangling.
  std::deque<CreatureTemplate> templates;
  std::vector<EncounterGroup> groups;
  // Each library is paired with the number of categories read from it, counted from 1: three for
  // the bundled one, one for the edge one.
  for (const auto& [library, categories] :
       {std::pair{fixtures / "bundled", 3}, std::pair{fixtures / "edge", 1}}) {
    for (int category = 1; category <= categories; ++category) {
      const CreatureFileBytes file(creatureFilePath(library, category));
      const CreatureIndex list = scanCreatureHeaders(file);
      for (int id = 1; id <= list.count(); ++id) {
        // The template is loaded into a new last element, which both groups pushed below, with and
        // without chaos, then point to.
        loadCreatureTemplate(file, list, id, tables(), templates.emplace_back());
        for (const bool chaos : {true, false})
          groups.push_back({category, id, list.creatureName(id), &templates.back(), 6, chaos});
      }
    }
  }
  for (const testing::BundledCreature& c : testing::bundledLibrary().creatures)
    for (const bool chaos : {true, false})
      groups.push_back({c.category, c.id, c.name, &c.tmpl, 6, chaos});
  // Keeps the loops below from passing with little or nothing to compare, and makes groups[0] and
  // groups.back() valid. Each creature adds two groups, so this asks for more than 300 creatures.
  ASSERT_GT(groups.size(), 600u);
  for (const Rosters& roster : kRosters) {
    // Kind by kind, so that a difference names its creature.
    for (const EncounterGroup& group : groups) {
      // A new pair for each group: its text then depends on that group alone, and not on the kinds
      // rendered before it.
      const auto templated = roster.make(true), laidOut = roster.make(false);
      ASSERT_EQ(rendered(*templated, {group}), rendered(*laidOut, {group}))
          << roster.format << " " << group.category << ":" << group.id << " "
          << sjis::toUtf8(group.name) << (group.chaosRoll ? "" : " without chaos");
    }
    // Numbers of four and five digits in a roll of several kinds.
    const auto templated = roster.make(true), laidOut = roster.make(false);
    // The first group is enlarged to 10500 individuals, so its numbers pass from 9999 to 10000
    // within one kind. The last group was pushed with chaos off, so the roll also mixes a kind
    // with chaos and one without.
    const std::vector<EncounterGroup> many = {
        {groups[0].category, groups[0].id, groups[0].name, groups[0].creatureTemplate, 10500, true},
        groups.back()};
    EXPECT_EQ(rendered(*templated, many), rendered(*laidOut, many)) << roster.format;
  }
}

// Values wider than their column (which stretch the line, or move what
// follows to a line of its own), values the template writes otherwise than
// the small numbers, and chaos features it does not keep.
TEST(RosterTemplate, ValuesThatDoNotFitTheirColumnsAsLaidOutCellByCell) {
  const testing::BundledCreature& c = testing::bundledLibrary().creatures.front();
  const KindReport kind = makeKindReport({c.category, c.id, c.name, &c.tmpl, 1, true}, tables());
  // The cases below write to the first location, weapon and skill, so the kind has to have them.
  ASSERT_FALSE(kind.locations.empty());
  ASSERT_FALSE(kind.weapons.empty());
  ASSERT_FALSE(kind.skills.empty());
  RandomSource random(5);
  // Rolled once and then only copied: each case edits its own copy, so changes do not add up from
  // one case to the next.
  IndividualRoll roll;
  rollIndividual(kind, tables(), random, 1, roll);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each case changes only the fields it names; the rest stays as rolled, with the chaos line
  // chosen by withLine.
  const struct {
    const char* what;
    std::function<void(IndividualReport&)> change;
  } cases[] = {
      {"as rolled", [](IndividualReport&) {}},
      {"the least and most of the small numbers",
       [](IndividualReport& r) {
         r.creature.charValue[0] = -99;
         r.creature.charValue[1] = 999;
       }},
      {"a characteristic of four digits",
       [](IndividualReport& r) { r.creature.charValue[2] = 1000; }},
      {"below the least small number", [](IndividualReport& r) { r.creature.hitPoints = -100; }},
      {"a fraction", [](IndividualReport& r) { r.creature.magicPoints = 2.5f; }},
      {"minus zero", [](IndividualReport& r) { r.creature.fatiguePoints = -0.0f; }},
      {"not a number", [&](IndividualReport& r) { r.creature.charValue[3] = nan; }},
      {"infinite", [&](IndividualReport& r) { r.creature.skillValue[0] = -inf; }},
      {"past what an int holds", [](IndividualReport& r) { r.creature.charValue[4] = 3e9f; }},
      {"a location's armour of three digits",
       [](IndividualReport& r) { r.locationArmour[0] = 100; }},
      {"a location's armour fractional", [](IndividualReport& r) { r.locationArmour[1] = 1.5f; }},
      {"no armour where the kind has some", [](IndividualReport& r) { r.locationArmour[0] = 0; }},
      {"a location's hit points negative",
       [](IndividualReport& r) { r.creature.locationHp[0] = -9; }},
      {"a weapon's strike rank of three digits",
       [](IndividualReport& r) { r.weapons[0].strikeRank = 123; }},
      {"a skill of four digits", [](IndividualReport& r) { r.creature.skillValue[0] = 1234; }},
      {"no damage bonus", [](IndividualReport& r) { r.creature.damageBonus.clear(); }},
      {"a damage bonus of blanks", [](IndividualReport& r) { r.creature.damageBonus = "  "; }},
      {"a damage bonus of one byte after blanks",
       [](IndividualReport& r) { r.creature.damageBonus = "   0"; }},
      {"a damage bonus just fitting", [](IndividualReport& r) { r.creature.damageBonus = "2d10"; }},
      {"a damage bonus wider than its column",
       [](IndividualReport& r) { r.creature.damageBonus = "+10d10"; }},
      {"a damage bonus of nine bytes",
       [](IndividualReport& r) { r.creature.damageBonus = "+10d10+10"; }},
      {"numbers of four and five digits in the roll", [](IndividualReport& r) { r.number = 1000; }},
      {"the most of four digits", [](IndividualReport& r) { r.number = 9999; }},
      {"a number of five digits", [](IndividualReport& r) { r.number = 12345; }},
      {"a number wider than its column", [](IndividualReport& r) { r.number = 1234567; }},
      {"no chaos roll", [](IndividualReport& r) { r.chaosLineCount = 0; }},
      {"two chaos lines",
       [](IndividualReport& r) {
         // The first line stays the one withLine put there. The second is given as free text, with
         // an index of -1 instead of a line of the table.
         r.chaosLineCount = 2;
         r.chaosLines[1].assign(sjis::lit("二行目の混沌"));
         r.chaosLineIndex[1] = -1;
       }},
      {"a raise besides the line", [](IndividualReport& r) { r.chaosBonus[3] = 4; }},
      {"a chaos line not of the table",
       [](IndividualReport& r) {
         r.chaosLines[0].assign(std::string(70, 'x') + "   ");
         r.chaosLineIndex[0] = -1;
       }},
      {"a chaos line with Markdown's characters past its first sixteen bytes",
       [](IndividualReport& r) {
         // The eighteen x's fill offsets 0 to 17 and the a takes 18, so the first character
         // special to Markdown, the bar, is at offset 19.
         r.chaosLines[0].assign(std::string(18, 'x') + "a|b*c_d");
         r.chaosLineIndex[0] = -1;
       }},
      {"an empty chaos line",
       [](IndividualReport& r) {
         r.chaosLines[0].assign("");
         r.chaosLineIndex[0] = -1;
       }},
  };
  // Every line of the chaos table (a short form, a raise with its amount, a
  // line shown whole) as rolled; a few of them with each case.
  const ChaosLines& lines = chaosLines();
  // Makes the report's text, index and raises agree on one line of the chaos table. The raises are
  // cleared first, or those from the roll would stay beside the line's own. The number of chaos
  // lines is left as rolled.
  auto withLine = [&](int line, IndividualReport& r) {
    r.chaosLines[0].assign(lines.line(line));
    r.chaosLineIndex[0] = line;
    r.chaosBonus = {};
    const ChaosRow& row = chaosTable()[static_cast<std::size_t>(lines.sourceOf(line).row)];
    if (row.effect == ChaosEffect::Bonus)
      r.chaosBonus[static_cast<std::size_t>(row.bonusIndex)] =
          static_cast<float>(1 + line % 120);  // a few past the raises kept
  };
  // Renders one report both ways and compares the whole output, including what beginRoll and
  // beginKind write. A difference is recorded without stopping, so one run shows every case that
  // fails.
  auto expectSame = [&](const Rosters& roster, const IndividualReport& report,
                        const std::string& what) {
    std::string templated, laidOut;
    RollInfo info;
    // Of the numbers in the cases, 1000, 9999 and 12345 fit this width, while 1234567 does not.
    info.individuals = 20000;  // a number column of five digits
    for (const bool rowTemplates : {true, false}) {
      const auto renderer = roster.make(rowTemplates);
      std::string& out = rowTemplates ? templated : laidOut;
      renderer->beginRoll(info, out);
      renderer->beginKind(kind, out);
      renderer->individual(kind, report, out);
    }
    EXPECT_EQ(templated, laidOut) << roster.format << ": " << what;
  };
  for (const Rosters& roster : kRosters) {
    for (int line = 0; line < lines.lineCount(); ++line) {
      IndividualReport report = roll.report;
      withLine(line, report);
      expectSame(roster, report, "chaos line " + std::to_string(line));
    }
    for (const auto& test : cases) {
      // Three lines spread over the table: the first, one a third of the way in and one in the
      // middle.
      for (const int line : {0, lines.lineCount() / 3, lines.lineCount() / 2}) {
        IndividualReport report = roll.report;
        // The line has to be set before the case's change. In the other order withLine would
        // overwrite a case's own chaos text and index, and clear the raise added beside the line.
        withLine(line, report);
        test.change(report);
        expectSame(roster, report, std::string(test.what) + ", chaos line " + std::to_string(line));
      }
    }
  }
}

// A CSV row checks its values in groups and writes the small whole numbers
// of a group from a table: every value, in each group, still reads as JSON
// writes it, and one JSON cannot hold leaves its field empty.
TEST(RosterCsv, EveryValueOfEachGroupAsJsonWritesIt) {
  const testing::BundledCreature& c = testing::bundledLibrary().creatures.front();
  const KindReport kind = makeKindReport({c.category, c.id, c.name, &c.tmpl, 1, true}, tables());
  // One case writes to locationArmour[3], and the comparison reaches only the kind's own
  // locations, so a fourth one is needed for that value to be checked.
  ASSERT_GE(kind.locations.size(), 4u);
  ASSERT_FALSE(kind.weapons.empty());
  ASSERT_FALSE(kind.skills.empty());
  RandomSource random(11);
  IndividualRoll roll;
  rollIndividual(kind, tables(), random, 1, roll);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    std::function<void(IndividualReport&)> change;
  } cases[] = {
      {"as rolled", [](IndividualReport&) {}},
      {"the ends of the small numbers",
       [](IndividualReport& r) {
         r.creature.charValue[0] = -99;
         r.creature.charValue[6] = 999;
         r.creature.skillValue[0] = 999;
       }},
      {"past them",
       [](IndividualReport& r) {
         r.creature.charValue[6] = 1000;
         r.creature.magicPoints = -100;
         // Far beyond the range of an int but still finite, so it is expected as a number and not
         // as an empty field.
         r.locationArmour[3] = 1e20f;
         r.creature.categoryModifier[6] = -1000;
       }},
      {"fractions",
       [](IndividualReport& r) {
         r.creature.baseStrikeRank = 0.5f;
         r.creature.locationHp[0] = 2.5f;
         r.weapons[0].armour = -1.25f;
       }},
      {"minus zero",
       [](IndividualReport& r) {
         r.creature.hitPoints = -0.0f;
         r.chaosBonus[2] = -0.0f;
       }},
      {"not a number",
       [&](IndividualReport& r) {
         // One value in each of three parts of the row: the creature's own values, a weapon and
         // the chaos bonuses.
         r.creature.dexStrikeRank = nan;
         r.weapons[0].parry = nan;
         r.chaosBonus[7] = nan;
       }},
      {"chaos bonuses", [](IndividualReport& r) { r.chaosBonus = {3, 0, 0, 7, 0, 0, 0, -2}; }},
  };
  // The expected text of a field. NaN and the infinities give an empty string; every other value,
  // minus zero included, goes through the JSON writer.
  auto json = [](float v) {
    std::string t;
    if (std::isfinite(v)) json::appendNumber(t, v);
    return t;
  };
  for (const auto& test : cases) {
    IndividualReport r = roll.report;
    test.change(r);
    RollInfo info;
    info.individuals = 1;
    // Has to come before beginRoll, which is given only info and never sees the kind.
    widenFor(info, kind);
    RosterCsvRenderer csv;
    std::string out;
    csv.beginRoll(info, out);
    csv.beginKind(kind, out);
    csv.individual(kind, r, out);
    const auto records = testing::readCsv(out);
    // The header and one individual. Stopping here on any other count also protects the indexing
    // of records[1] below.
    ASSERT_EQ(records.size(), 2u) << test.what;
    std::map<std::string, std::string> field;
    // Values are looked up by their header name, so the comparison does not depend on the order of
    // the columns.
    for (std::size_t k = 0; k < records[0].size(); ++k) field[records[0][k]] = records[1][k];
    std::map<std::string, float> expected;
    for (std::size_t k = 0; k < kCharacteristics; ++k)
      expected[kCharacteristicNames[k]] = r.creature.charValue[k];
    expected["magicPoints"] = r.creature.magicPoints;
    expected["fatiguePoints"] = r.creature.fatiguePoints;
    expected["hitPoints"] = r.creature.hitPoints;
    expected["dexStrikeRank"] = r.creature.dexStrikeRank;
    expected["baseStrikeRank"] = r.creature.baseStrikeRank;
    for (std::size_t k = 0; k < kind.locations.size(); ++k) {
      // Column names count from 1 and the arrays from 0: locationArmour[3] is expected under
      // location4Armour. Skills, weapons and category modifiers follow the same rule.
      const std::string l = "location" + std::to_string(k + 1);
      expected[l + "Armour"] = r.locationArmour[k];
      expected[l + "HitPoints"] = r.creature.locationHp[k];
    }
    for (std::size_t k = 0; k < 7; ++k)
      expected["categoryModifier" + std::to_string(k + 1)] = r.creature.categoryModifier[k];
    for (std::size_t k = 0; k < kind.skills.size(); ++k)
      expected["skill" + std::to_string(k + 1) + "Value"] = r.creature.skillValue[k];
    for (std::size_t k = 0; k < kind.weapons.size(); ++k) {
      const std::string w = "weapon" + std::to_string(k + 1);
      expected[w + "StrikeRank"] = r.weapons[k].strikeRank;
      expected[w + "Attack"] = r.weapons[k].attack;
      expected[w + "Parry"] = r.weapons[k].parry;
      expected[w + "Armour"] = r.weapons[k].armour;
    }
    // The first bonus has its column name spelled out; the other seven build theirs from
    // chaosBonusName.
    expected["chaosBonusArmour"] = r.chaosBonus[0];
    for (int k = 1; k < 8; ++k)
      expected["chaosBonus" + std::string(chaosBonusName(k))] =
          r.chaosBonus[static_cast<std::size_t>(k)];
    for (const auto& [name, v] : expected) {
      // Checked before the lookup because operator[] on a map adds an empty string for a name it
      // lacks, and a missing column would then pass for a value that is expected to be empty, such
      // as NaN.
      ASSERT_TRUE(field.count(name)) << name;
      EXPECT_EQ(field[name], json(v)) << test.what << ": " << name;
    }
  }
}

}  // namespace
}  // namespace bestiaron
