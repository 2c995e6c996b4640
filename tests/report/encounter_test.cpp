// An encounter of many references: the rows its start widens to, read off
// the templates, are those of the kinds' reports; groups of one creature
// share a report made once and let go after its last group, and roll what
// groups of their own would; the page's title names the first kinds and
// counts the rest; reports made with the tables' texts of earlier ones are
// those made alone.
#include "report/model/encounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "report/render/html_renderer.h"
#include "report/render/json_renderer.h"
#include "report/render/roster_csv_renderer.h"
#include "report/render/roster_markdown_renderer.h"
#include "report/render/roster_table_renderer.h"
#include "support/bundled_creatures.h"
#include "support/templates.h"
#include "text/codec.h"
#include "ui/screens/sheet_text.h"

namespace bestiaron {
namespace {

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

TEST(EncounterRows, TheTemplatesCountsAreTheRowsOfItsReport) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each count of the template: within its table, none, negative, not
  // whole, past its table, not a number, infinite.
  for (const float count : {3.0f, 0.0f, -2.0f, 2.7f, 0.5f, 30.0f, 1e30f, nan, inf, -inf}) {
    SCOPED_TRACE(count);
    CreatureTemplate t = testing::threeD6Template();
    t.locationCount = count;
    t.skillCount = count;
    t.weaponCount = count;
    t.noteCount = count;
    RollInfo fromTemplate, fromReport;
    widenFor(fromTemplate, t);
    widenFor(fromReport, makeKindReport({1, 1, "x", &t, 1}, tables()));
    EXPECT_EQ(fromTemplate.maxLocations, fromReport.maxLocations);
    EXPECT_EQ(fromTemplate.maxSkills, fromReport.maxSkills);
    EXPECT_EQ(fromTemplate.maxWeapons, fromReport.maxWeapons);
    EXPECT_EQ(fromTemplate.maxDescription, fromReport.maxDescription);
  }
}

void expectSameText(const ReportText& a, const ReportText& b) {
  EXPECT_EQ(a.sjis(), b.sjis());
  EXPECT_EQ(a.utf8(), b.utf8());
}

void expectSameReport(const KindReport& a, const KindReport& b) {
  expectSameText(a.name, b.name);
  for (std::size_t k = 0; k < a.move.size(); ++k) expectSameText(a.move[k], b.move[k]);
  ASSERT_EQ(a.locations.size(), b.locations.size());
  for (std::size_t r = 0; r < a.locations.size(); ++r) {
    const KindLocation &x = a.locations[r], &y = b.locations[r];
    expectSameText(x.name, y.name);
    expectSameText(x.melee, y.melee);
    expectSameText(x.missile, y.missile);
    EXPECT_EQ(x.meleeRange.from, y.meleeRange.from);
    EXPECT_EQ(x.meleeRange.to, y.meleeRange.to);
    EXPECT_EQ(x.missileRange.from, y.missileRange.from);
    EXPECT_EQ(x.missileRange.to, y.missileRange.to);
    EXPECT_EQ(x.shareClass, y.shareClass);
  }
  ASSERT_EQ(a.skills.size(), b.skills.size());
  for (std::size_t i = 0; i < a.skills.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.skills[i].number),
              std::bit_cast<std::uint32_t>(b.skills[i].number));
    expectSameText(a.skills[i].name, b.skills[i].name);
  }
  ASSERT_EQ(a.weapons.size(), b.weapons.size());
  for (std::size_t i = 0; i < a.weapons.size(); ++i) {
    expectSameText(a.weapons[i].name, b.weapons[i].name);
    expectSameText(a.weapons[i].damage, b.weapons[i].damage);
  }
  ASSERT_EQ(a.description.size(), b.description.size());
  for (std::size_t i = 0; i < a.description.size(); ++i)
    expectSameText(a.description[i], b.description[i]);
  for (std::size_t k = 0; k < a.categoryNames.size(); ++k)
    expectSameText(a.categoryNames[k], b.categoryNames[k]);
  EXPECT_EQ(a.chaosRoll, b.chaosRoll);
}

TEST(KindTableTexts, ReportsMadeWithTheTextsOfEarlierOnesAreThoseMadeAlone) {
  // Every bundled creature, then templates whose body type or skill
  // numbers name no row of the tables (or round to one), all through one
  // cache of the tables' texts: each report is the one made on its own.
  std::deque<CreatureTemplate> templates;
  for (const auto& c : testing::bundledLibrary().creatures) templates.push_back(c.tmpl);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float bodyType : {0.0f, 28.0f, 2.5f, 3.5f, -1.0f, nan}) {
    CreatureTemplate& t = templates.emplace_back(testing::threeD6Template());
    t.bodyType = bodyType;
    t.locationCount = 12;
    t.skillCount = 6;
    const float numbers[] = {0.0f, 36.0f, 1.5f, 2.5f, 35.0f, nan};
    for (std::size_t i = 0; i < 6; ++i) t.skills[i].skillNumber = numbers[i];
  }
  KindTableTexts texts(tables());
  for (const CreatureTemplate& t : templates) {
    const EncounterGroup group{1, 1, "x", &t, 1, true};
    expectSameReport(makeKindReport(group, texts), makeKindReport(group, tables()));
  }
}

std::string rendered(RollRenderer& renderer, const Encounter& encounter) {
  std::string out;
  EXPECT_TRUE(rollEncounter(encounter, tables(), renderer, [&out](std::string_view block) {
    out += block;
    return true;
  }));
  return out;
}

TEST(EncounterShares, GroupsOfOneCreatureRollWhatGroupsOfTheirOwnWould) {
  // Three creatures named again and again, in and out of turn, with and
  // without the chaos roll: the groups of one creature share its report
  // (made at the first, let go after the last); given a copy of the
  // template each, no group shares anything. Every format reads the same.
  const auto& library = testing::bundledLibrary().creatures;
  const std::vector<const testing::BundledCreature*> creatures = {&library[0], &library[95],
                                                                  &library[200]};
  struct Reference {
    std::size_t creature;
    std::int64_t count;
    bool chaos;
  };
  const std::vector<Reference> references = {{0, 2, true}, {1, 1, true},  {0, 1, true},
                                             {2, 3, true}, {0, 1, false}, {1, 2, true},
                                             {0, 1, true}, {2, 1, true},  {1, 1, true}};
  Encounter shared{11, 3, {}};
  Encounter apart{11, 3, {}};
  std::deque<CreatureTemplate> copies;
  for (const Reference& r : references) {
    const testing::BundledCreature& c = *creatures[r.creature];
    shared.groups.push_back({c.category, c.id, c.name, &c.tmpl, r.count, r.chaos});
    apart.groups.push_back(
        {c.category, c.id, c.name, &copies.emplace_back(c.tmpl), r.count, r.chaos});
  }
  // A renderer of each format, made anew for each roll.
  const std::vector<std::function<std::unique_ptr<RollRenderer>()>> formats = {
      [] { return std::make_unique<JsonLinesRenderer>(); },
      [] { return std::make_unique<SheetTextRenderer>(tables()); },
      [] { return std::make_unique<RosterTableRenderer>(); },
      [] { return std::make_unique<RosterMarkdownRenderer>(); },
      [] { return std::make_unique<RosterCsvRenderer>(); },
      [] {
        return std::make_unique<HtmlPageRenderer>(tables(), HtmlPageContext{"Bestiaron", "", {}});
      },
  };
  for (std::size_t f = 0; f < formats.size(); ++f) {
    SCOPED_TRACE(f);
    const std::string once = rendered(*formats[f](), shared);
    EXPECT_EQ(once, rendered(*formats[f](), apart));
    EXPECT_FALSE(once.empty());
  }
}

TEST(EncounterShares, AnExplanationIsNotTakenForThatOfAKindLetGo) {
  // Kinds named once each are let go after their group, and the next may be
  // made where the last stood; named again at the end (none of them rolled
  // there), every kind is held to the end of the roll. The explained lines
  // must be the same both ways.
  const auto& library = testing::bundledLibrary().creatures;
  Encounter letGo{5, 0, {}};
  letGo.explain = true;
  const std::size_t creatures[] = {0, 103, 1, 200, 2, 95};
  for (const std::size_t c : creatures)
    letGo.groups.push_back(
        {library[c].category, library[c].id, library[c].name, &library[c].tmpl, 3, true});
  Encounter held = letGo;
  for (const std::size_t c : creatures)
    held.groups.push_back(
        {library[c].category, library[c].id, library[c].name, &library[c].tmpl, 0, true});
  JsonLinesRenderer a, b;
  const std::string lines = rendered(a, letGo);
  EXPECT_EQ(lines, rendered(b, held));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 18);
}

TEST(EncounterTitle, NamesTheFirstKindsAndCountsTheRest) {
  const auto& library = testing::bundledLibrary().creatures;
  const testing::BundledCreature& a = library[0];
  const testing::BundledCreature& b = library[95];
  Encounter encounter{5, 0, {}};
  for (const auto& [c, count] : {std::pair{&a, 3}, {&b, 1}, {&a, 1}, {&b, 2}, {&a, 1}})
    encounter.groups.push_back({c->category, c->id, c->name, &c->tmpl, count, true});
  HtmlPageRenderer page(tables(), HtmlPageContext{"Bestiaron", "", {}});
  const std::string html = rendered(page, encounter);
  const std::string nameA = sjis::toUtf8(a.name), nameB = sjis::toUtf8(b.name);
  EXPECT_NE(html.find("<title>" + nameA + " ×3、" + nameB + "、" + nameA + " ほか2種 - Bestiaron" +
                      "</title>"),
            std::string::npos);
  EXPECT_NE(html.find("8体</p>"), std::string::npos);
}

}  // namespace
}  // namespace bestiaron
