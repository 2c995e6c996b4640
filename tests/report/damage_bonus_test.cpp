// The damage bonus of STR + SIZ far beyond the table: every output for
// programs and people who read it whole gives all its dice (124d6 for
// 2000); only the sheet's four-column field keeps its last four characters,
// as the old sheet does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "report/model/encounter.h"
#include "report/render/html_renderer.h"
#include "report/render/json_renderer.h"
#include "report/render/roster_csv_renderer.h"
#include "stats/creature_stats.h"
#include "support/templates.h"
#include "ui/screens/sheet_text.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(DamageBonus, WholeInEveryOutputButTheSheetsField) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate t = testing::fixedTemplate({1000, 10, 1000, 10, 10, 10, 10});
  auto rendered = [&](RollRenderer& renderer, bool explain = false) {
    Encounter encounter{1, 0, {{1, 1, "x", &t, 1, true}}};
    encounter.explain = explain;
    std::string out;
    rollEncounter(encounter, tables, renderer, [&out](std::string_view block) {
      out += block;
      return true;
    });
    return out;
  };
  JsonLinesRenderer json;
  EXPECT_THAT(rendered(json), HasSubstr("\"damageBonus\":\"124d6\""));
  EXPECT_THAT(rendered(json, true), HasSubstr("124d6"));
  RosterCsvRenderer csv;
  EXPECT_THAT(rendered(csv), HasSubstr(",124d6,"));
  HtmlPageRenderer page(tables, {});
  EXPECT_THAT(rendered(page), HasSubstr(">124d6<"));
  // The sheet cuts; its explanation below gives the rule's whole value.
  SheetTextRenderer sheet(tables);
  const std::string withExplanation = rendered(sheet, true);
  const std::string alone = rendered(sheet);
  EXPECT_THAT(alone, HasSubstr("24d6"));
  EXPECT_THAT(alone, Not(HasSubstr("124d6")));
  EXPECT_THAT(withExplanation.substr(alone.size() - 1), HasSubstr("124d6"));

  const stats::CreatureStats s = stats::creatureStats(t, tables, false);
  ASSERT_EQ(s.damageBonus.size(), 1u);
  EXPECT_EQ(s.damageBonus[0].text, "124d6");
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// STR + SIZ below 1 has no damage bonus: an empty field in CSV, null in
// JSON (an empty text once reached memcpy as a null pointer, which
// UndefinedBehaviorSanitizer reports: make sanitize-test).
TEST(DamageBonus, NoneIsAnEmptyField) {
  const BuiltInTables tables = loadBuiltInTables();
  const CreatureTemplate t = testing::fixedTemplate({0, 0, 0, 0, 0, 0, 0});
  RosterCsvRenderer csv;
  std::string out;
  rollEncounter(Encounter{1, 0, {{1, 1, "x", &t, 1, true}}}, tables, csv,
                [&out](std::string_view block) {
                  out += block;
                  return true;
                });
  const std::size_t row = out.find("\r\n") + 2;
  const std::string header = out.substr(0, row);
  const auto column = [](const std::string& line, std::size_t k) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < k; ++i) from = line.find(',', from) + 1;
    return line.substr(from, line.find_first_of(",\r", from) - from);
  };
  std::size_t k = 0;
  while (column(header, k) != "damageBonus") ++k;
  EXPECT_EQ(column(out.substr(row), k), "");
}

}  // namespace
}  // namespace bestiaron
