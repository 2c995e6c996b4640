// The rows of the text and Markdown rosters written from their kind's
// template are byte for byte the rows laid out cell by cell: for every
// creature of the frozen libraries (tests/fixtures/outputs, the bundled ones
// and the edge ones) and of data/, with and without chaos, and for values that do not fit
// their columns or that the template does not hold, which are laid out cell
// by cell instead.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "chaos/chaos_lines.h"
#include "chaos/chaos_table.h"
#include "dice/random_source.h"
#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "support/bundled_creatures.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

// Both rosters, each as the template writes it and as laid out cell by cell.
struct Rosters {
  const char* format;
  std::function<std::unique_ptr<RollRenderer>(bool rowTemplates)> make;
};
const Rosters kRosters[] = {
    {"table", [](bool t) { return std::make_unique<RosterTableRenderer>(t); }},
    {"markdown", [](bool t) { return std::make_unique<RosterMarkdownRenderer>(t); }},
};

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
  std::deque<CreatureTemplate> templates;
  std::vector<EncounterGroup> groups;
  for (const auto& [library, categories] :
       {std::pair{fixtures / "bundled", 3}, std::pair{fixtures / "edge", 1}}) {
    for (int category = 1; category <= categories; ++category) {
      const CreatureFileBytes file(creatureFilePath(library, category));
      const CreatureIndex list = scanCreatureHeaders(file);
      for (int id = 1; id <= list.count(); ++id) {
        loadCreatureTemplate(file, list, id, tables(), templates.emplace_back());
        for (const bool chaos : {true, false})
          groups.push_back({category, id, list.creatureName(id), &templates.back(), 6, chaos});
      }
    }
  }
  for (const testing::BundledCreature& c : testing::bundledLibrary().creatures)
    for (const bool chaos : {true, false})
      groups.push_back({c.category, c.id, c.name, &c.tmpl, 6, chaos});
  ASSERT_GT(groups.size(), 600u);
  for (const Rosters& roster : kRosters) {
    // Kind by kind, so that a difference names its creature.
    for (const EncounterGroup& group : groups) {
      const auto templated = roster.make(true), laidOut = roster.make(false);
      ASSERT_EQ(rendered(*templated, {group}), rendered(*laidOut, {group}))
          << roster.format << " " << group.category << ":" << group.id << " "
          << sjis::toUtf8(group.name) << (group.chaosRoll ? "" : " without chaos");
    }
    // Numbers of four and five digits in a roll of several kinds.
    const auto templated = roster.make(true), laidOut = roster.make(false);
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
  ASSERT_FALSE(kind.locations.empty());
  ASSERT_FALSE(kind.weapons.empty());
  ASSERT_FALSE(kind.skills.empty());
  RandomSource random(5);
  IndividualRoll roll;
  rollIndividual(kind, tables(), random, 1, roll);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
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
  auto withLine = [&](int line, IndividualReport& r) {
    r.chaosLines[0].assign(lines.line(line));
    r.chaosLineIndex[0] = line;
    r.chaosBonus = {};
    const ChaosRow& row = chaosTable()[static_cast<std::size_t>(lines.sourceOf(line).row)];
    if (row.effect == ChaosEffect::Bonus)
      r.chaosBonus[static_cast<std::size_t>(row.bonusIndex)] =
          static_cast<float>(1 + line % 120);  // a few past the raises kept
  };
  auto expectSame = [&](const Rosters& roster, const IndividualReport& report,
                        const std::string& what) {
    std::string templated, laidOut;
    RollInfo info;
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
      for (const int line : {0, lines.lineCount() / 3, lines.lineCount() / 2}) {
        IndividualReport report = roll.report;
        withLine(line, report);
        test.change(report);
        expectSame(roster, report, std::string(test.what) + ", chaos line " + std::to_string(line));
      }
    }
  }
}

}  // namespace
}  // namespace bestiaron
