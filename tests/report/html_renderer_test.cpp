// The printable page of a roll: every value of every individual in its
// card, agreeing with the JSON line of the same roll, for every bundled and
// edge creature; an encounter of several kinds with each kind's description
// once and the cards numbered across it; the page streamed in blocks, also
// beside another output; texts escaped for HTML; and each card as the kind's
// template writes it the same as its parts write it.
#include "report/render/html_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "dice/random_source.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "report/model/encounter.h"
#include "report/render/html_text.h"
#include "report/render/json_renderer.h"
#include "report/render/tee_renderer.h"
#include "support/bundled_creatures.h"
#include "text/codec.h"
#include "text/numbers.h"

namespace bestiaron {
namespace {

using Json = nlohmann::json;

// The data directory in the command line is quoted because it has a space. The tests expect those
// apostrophes unchanged on the page. The category names stand in category order, so category 1
// shows the first of them.
HtmlPageContext context() {
  return {"Bestiaron ver.2,3",
          "bestiaron roll 1:1x3 2:7x2 --data-dir '/a b' --seed 7 --format html",
          {"カテゴリー一", "カテゴリー二", "カテゴリー三"}};
}

// The page of the encounter, and the JSON lines of the same roll beside it.
struct Rendered {
  std::string page;
  std::vector<Json> lines;
};

// Both renderers are driven by one roll through the TeeRenderer, so card i and line i come from
// the same dice and can be compared value by value. Rolling once for each format would rest on the
// seed alone.
Rendered render(const Encounter& encounter, const BuiltInTables& tables) {
  HtmlPageRenderer page(tables, context());
  JsonLinesRenderer json;
  Rendered r;
  // The page comes through this sink while rollEncounter runs, and the JSON comes through the sink
  // given to rollEncounter. `r` is captured by reference, so it has to be declared before `both`.
  TeeRenderer both(json, page, [&r](std::string_view block) {
    r.page += block;
    return true;
  });
  std::string lines;
  EXPECT_TRUE(rollEncounter(encounter, tables, both, [&lines](std::string_view block) {
    lines += block;
    return true;
  }));
  std::istringstream in(lines);
  // getline drops the newline and leaves one whole object to parse. A value that broke its line in
  // two would make Json::parse throw.
  for (std::string line; std::getline(in, line);) r.lines.push_back(Json::parse(line));
  return r;
}

// Turns the references of a cell back into characters, so that it can be compared with the JSON
// text. "&amp;" comes last: "&amp;lt;" has to become the text "&lt;", and taking the ampersand
// first would turn it into "<".
std::string unescaped(std::string text) {
  const std::pair<const char*, const char*> references[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [from, to] : references)
    for (std::size_t at; (at = text.find(from)) != std::string::npos;)
      text.replace(at, std::strlen(from), to);
  return text;
}

// What lies between `open` (up to its ">") and `close`, from `at` on; moves
// `at` past it. Empty optional when there is no more.
std::optional<std::string> between(const std::string& s, std::size_t& at, const std::string& open,
                                   const std::string& close) {
  // `open` is given without its ">", so a tag with further attributes still matches. The text ends
  // at the first `close`, so this works only for elements that do not hold another of their own
  // kind. On no match `at` stays where it was.
  const std::size_t start = s.find(open, at);
  if (start == std::string::npos) return std::nullopt;
  const std::size_t from = s.find('>', start) + 1;
  const std::size_t end = s.find(close, from);
  at = end + close.size();
  return s.substr(from, end - from);
}

// The rows of the card's table of class `cls`, each the texts of its cells.
using Rows = std::vector<std::vector<std::string>>;
// A card without the table gives no rows, which is how expectCard recognises a section left out
// because its list is empty. The closing quote in the search makes the class match whole.
Rows tableRows(const std::string& card, const std::string& cls) {
  Rows rows;
  std::size_t at = 0;
  const auto table = between(card, at, "<table class=\"" + cls + "\"", "</table>");
  if (!table) return rows;
  // The second scan runs over the table's own text, not the card's, so its position starts again
  // from zero.
  at = 0;
  while (const auto row = between(*table, at, "<tr", "</tr>")) {
    std::vector<std::string>& cells = rows.emplace_back();
    std::size_t c = 0;
    for (;;) {
      // Header and data cells may be mixed in a row, so the nearer of the two is taken each time.
      // npos is the largest size_t, so the comparison also picks the right one when only one kind
      // is left.
      const std::size_t th = row->find("<th", c), td = row->find("<td", c);
      if (th == std::string::npos && td == std::string::npos) break;
      const bool header = th < td;
      cells.push_back(
          unescaped(*between(*row, c, header ? "<th" : "<td", header ? "</th>" : "</td>")));
    }
  }
  return rows;
}

// A number of the JSON line as the sheet shows it: whole, halves away from
// zero.
std::string shown(const Json& v) { return std::to_string(std::llround(v.get<double>())); }

// The boxes to tick off `points` as the sheet shows them: one each, in
// groups of five; above 40 a blank field to write in.
std::string tickBoxes(const Json& points) {
  const long n = std::lround(points.get<double>());
  if (n > 40) return "<span class=\"fill\"></span>";
  std::string boxes;
  for (long k = 0; k < n; ++k) boxes += std::string(k > 0 && k % 5 == 0 ? " " : "") + "□";
  return boxes;
}

// The card of one individual against its JSON line, cell by cell.
void expectCard(const std::string& card, const Json& j) {
  SCOPED_TRACE("individual " + std::to_string(j["index"].get<int>()));
  EXPECT_NE(card.find("<span class=\"no\">" + std::to_string(j["index"].get<int>()) + "</span>" +
                      j["name"].get<std::string>() + "</h3>"),
            std::string::npos);

  // Label and value, two pairs to a row.
  std::map<std::string, std::string> values;
  for (const auto& row : tableRows(card, "ch"))
    for (std::size_t i = 0; i + 1 < row.size(); i += 2) values[row[i]] = row[i + 1];
  const char* const labels[] = {"ＳＴＲ", "ＣＯＮ", "ＳＩＺ", "ＩＮＴ",
                                "ＰＯＷ", "ＤＥＸ", "ＡＰＰ"};
  const char* const keys[] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(values[labels[i]], shown(j["characteristics"][keys[i]]));
  EXPECT_EQ(values["移動１"], j["move"][0].get<std::string>());
  EXPECT_EQ(values["移動２"], j["move"][1].get<std::string>());
  EXPECT_EQ(values["ＭＰ．"], shown(j["magicPoints"]));
  EXPECT_EQ(values["ＦＰ．"], shown(j["fatiguePoints"]));
  EXPECT_EQ(values["ＨＰ．"], shown(j["hitPoints"]));
  EXPECT_EQ(values["DEX.SR"], shown(j["dexStrikeRank"]));
  EXPECT_EQ(values["ＤＢ"], j["damageBonus"].is_null() ? "" : j["damageBonus"].get<std::string>());

  const Rows locations = tableRows(card, "loc");
  ASSERT_EQ(locations.size(), j["hitLocations"].empty() ? 0 : j["hitLocations"].size() + 1);
  for (std::size_t r = 0; r < j["hitLocations"].size(); ++r) {
    const Json& l = j["hitLocations"][r];
    EXPECT_EQ(locations[r + 1],
              (std::vector<std::string>{l["name"], l["melee"], l["missile"], shown(l["armour"]),
                                        shown(l["hitPoints"]), tickBoxes(l["hitPoints"])}));
  }
  std::size_t at = 0;
  const auto points = between(card, at, "<p class=\"pts\"", "</p>");
  ASSERT_TRUE(points);
  EXPECT_EQ(*points, "<span><b>ＨＰ</b> " + tickBoxes(j["hitPoints"]) +
                         "</span>\n<span><b>ＭＰ</b> " + tickBoxes(j["magicPoints"]) +
                         "</span>\n<span><b>ＦＰ</b> " + tickBoxes(j["fatiguePoints"]) +
                         "</span>\n");

  std::vector<std::string> skills;
  for (const auto& row : tableRows(card, "sk"))
    if (row.size() > 1) skills.insert(skills.end(), row.begin(), row.end());
  std::vector<std::string> expectedSkills;
  for (const Json& s : j["skills"]) {
    expectedSkills.push_back(s["name"]);
    expectedSkills.push_back(shown(s["value"]) + "%");
  }
  EXPECT_EQ(skills, expectedSkills);

  const Rows weapons = tableRows(card, "wp");
  ASSERT_EQ(weapons.size(), j["weapons"].empty() ? 0 : j["weapons"].size() + 1);
  for (std::size_t i = 0; i < j["weapons"].size(); ++i) {
    const Json& w = j["weapons"][i];
    EXPECT_EQ(weapons[i + 1],
              (std::vector<std::string>{w["name"], shown(w["strikeRank"]), shown(w["attack"]),
                                        shown(w["parry"]), shown(w["armour"]), w["damage"]}));
  }

  const Rows modifiers = tableRows(card, "cm");
  ASSERT_EQ(modifiers.size(), 2u);
  for (std::size_t k = 0; k < 7; ++k) {
    EXPECT_EQ(modifiers[0][k], j["categoryModifiers"][k]["name"].get<std::string>());
    EXPECT_EQ(modifiers[1][k], shown(j["categoryModifiers"][k]["value"]) + "%");
  }

  std::vector<std::string> chaos;
  at = 0;
  while (const auto line = between(card, at, "<p class=\"chaos\"", "</p>"))
    chaos.push_back(unescaped(line->substr(line->find("</b>") + 4)));
  EXPECT_EQ(chaos, j["chaos"]["lines"].get<std::vector<std::string>>());
}

// Gives the inside of each card in page order, which the tests rely on when they pair card i with
// JSON line i.
std::vector<std::string> cardsOf(const std::string& page) {
  std::vector<std::string> cards;
  std::size_t at = 0;
  while (const auto card = between(page, at, "<article class=\"card\"", "</article>"))
    cards.push_back(*card);
  return cards;
}

// Every creature of a library folder, loaded into `templates`, as groups of
// `count`.
void addLibrary(const std::filesystem::path& dir, int category, const BuiltInTables& tables,
                std::deque<CreatureTemplate>& templates, Encounter& encounter, std::int64_t count) {
  // The header scan and every template read the same loaded bytes, so ids and names belong
  // together. Ids count from 1.
  const CreatureFileBytes file(creatureFilePath(dir, category));
  const CreatureIndex list = scanCreatureHeaders(file);
  for (int id = 1; id <= list.count(); ++id) {
    loadCreatureTemplate(file, list, id, tables, templates.emplace_back());
    // The group keeps a pointer to the template just added. A deque does not move its elements
    // when it grows at the end, so earlier pointers stay valid; a vector would leave them
    // dangling. `templates` must therefore outlive the roll.
    encounter.groups.push_back({category, id, list.creatureName(id), &templates.back(), count});
  }
}

TEST(HtmlPage, EveryValueOfEveryIndividualInItsCard) {
  const BuiltInTables tables = loadBuiltInTables();
  std::deque<CreatureTemplate> templates;
  Encounter encounter{20240309, 11, {}};
  const std::filesystem::path fixtures =
      std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs";
  for (int category = 1; category <= 3; ++category)
    addLibrary(fixtures / "bundled", category, tables, templates, encounter, 2);
  addLibrary(fixtures / "edge", 1, tables, templates, encounter, 3);
  const Rendered r = render(encounter, tables);
  const std::vector<std::string> cards = cardsOf(r.page);
  // The loop below pairs cards with lines by index, which means nothing unless the counts agree.
  // The lower bound after it keeps the test from passing on a library that loaded almost nothing.
  ASSERT_EQ(cards.size(), r.lines.size());
  ASSERT_GT(cards.size(), 150u);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(r.lines[i]["name"].get<std::string>());
    expectCard(cards[i], r.lines[i]);
  }
}

TEST(HtmlPage, AnEncounterOfTwoKinds) {
  const BuiltInTables tables = loadBuiltInTables();
  // The second kind is taken by position, so the bundled library must hold at least 101 creatures.
  const auto& library = testing::bundledLibrary();
  const auto& first = library.creatures.front();
  const auto& second = library.creatures[100];
  Encounter encounter{7, 0, {}};
  encounter.groups.push_back({first.category, first.id, first.name, &first.tmpl, 3});
  encounter.groups.push_back({second.category, second.id, second.name, &second.tmpl, 2});
  const Rendered r = render(encounter, tables);
  const std::string& page = r.page;
  const std::string a = sjis::toUtf8(first.name), b = sjis::toUtf8(second.name);

  EXPECT_NE(page.find("<title>" + a + " ×3、" + b + " ×2 - Bestiaron ver.2,3</title>"),
            std::string::npos);
  // The head counts individuals over all the kinds, here 3 + 2 = 5, while each kind's own facts
  // line gives just its share.
  EXPECT_NE(page.find("<p>シード：7　5体</p>"), std::string::npos);
  EXPECT_NE(page.find("<code>bestiaron roll 1:1x3 2:7x2 --data-dir '/a b' --seed 7 --format "
                      "html</code>"),
            std::string::npos);
  // Each kind's heading, then its cards, numbered on across the kinds.
  const std::size_t kindA = page.find("<h2>" + a + "</h2>");
  const std::size_t kindB = page.find("<h2>" + b + "</h2>");
  ASSERT_NE(kindA, std::string::npos);
  ASSERT_NE(kindB, std::string::npos);
  EXPECT_NE(page.find("<p class=\"facts\">カテゴリー：" + std::to_string(first.category) +
                      " カテゴリー一　ID：" + std::to_string(first.id) + "　3体</p>"),
            std::string::npos);
  EXPECT_NE(page.find("カテゴリー：" + std::to_string(second.category)), std::string::npos);
  // Numbers 1 to 3 must carry the first name and lie between the two headings; 4 and 5 must carry
  // the second name and follow the second heading. Numbering that restarted with each kind would
  // fail at 4.
  for (int n = 1; n <= 5; ++n) {
    const std::size_t card =
        page.find("<span class=\"no\">" + std::to_string(n) + "</span>" + (n <= 3 ? a : b));
    ASSERT_NE(card, std::string::npos) << n;
    EXPECT_TRUE(n <= 3 ? kindA < card && card < kindB : kindB < card) << n;
  }
  // Each description line once, in its kind's heading, not in a card.
  for (const auto* c : {&first, &second})
    for (int i = 0; i < loopCount(c->tmpl.noteCount); ++i) {
      const std::string line = sjis::toUtf8(c->tmpl.noteLine[static_cast<std::size_t>(i)]);
      // The size is in UTF-8 bytes, and kana and kanji take 3 each, so lines of fewer than four
      // such characters are passed over.
      if (line.size() < 12) continue;  // too short to be found only where it belongs
      const std::size_t at = page.find(line);
      EXPECT_NE(at, std::string::npos);
      // Searching on from one past the first hit finds a second copy anywhere on the page, cards
      // included.
      EXPECT_EQ(page.find(line, at + 1), std::string::npos) << line;
    }
  const std::vector<std::string> cards = cardsOf(page);
  ASSERT_EQ(cards.size(), 5u);
  for (std::size_t i = 0; i < cards.size(); ++i) expectCard(cards[i], r.lines[i]);
  const std::string end = "</div>\n</section>\n</main>\n</body>\n</html>\n";
  // The page must end with every open element closed, and nothing may follow.
  EXPECT_EQ(page.substr(page.size() - end.size()), end);
}

// However many cards, the page goes out in blocks of about 64 KB, and the
// page beside another output is the page alone.
TEST(HtmlPage, StreamedInBlocks) {
  const BuiltInTables tables = loadBuiltInTables();
  const auto& c = testing::bundledLibrary().creatures.front();
  const Encounter encounter{3, 0, {{c.category, c.id, c.name, &c.tmpl, 3000}}};
  HtmlPageRenderer alone(tables, context());
  // Only the sizes are kept for each block; the text is joined again, so a card split between two
  // blocks is still found whole.
  std::vector<std::size_t> blocks;
  std::string page;
  ASSERT_TRUE(rollEncounter(encounter, tables, alone, [&](std::string_view block) {
    blocks.push_back(block.size());
    page += block;
    return true;
  }));
  EXPECT_GT(blocks.size(), 20u);
  // A block may run past the nominal size, but by less than 8192 bytes. A renderer that held back
  // the whole page would fail here, and in the count above.
  for (const std::size_t size : blocks) EXPECT_LT(size, kOutputBlockBytes + 8192);
  EXPECT_EQ(cardsOf(page).size(), 3000u);

  // The second pass uses new renderers and the same encounter. The seed fixes the dice, so the two
  // pages can be compared byte for byte, and the JSON is thrown away.
  HtmlPageRenderer side(tables, context());
  JsonLinesRenderer json;
  std::string besideJson;
  std::size_t sideBlocks = 0;
  TeeRenderer both(json, side, [&](std::string_view block) {
    EXPECT_LT(block.size(), kOutputBlockBytes + 8192);
    ++sideBlocks;
    besideJson += block;
    return true;
  });
  ASSERT_TRUE(rollEncounter(encounter, tables, both, [](std::string_view) { return true; }));
  EXPECT_EQ(besideJson, page);
  // An equal count shows that the JSON beside it does not make the page go out in more or fewer
  // pieces.
  EXPECT_EQ(sideBlocks, blocks.size());
}

TEST(HtmlText, EscapesMarkupAndKeepsThePageValid) {
  // The length 9 is needed because the text holds a NUL, which would otherwise end it. ASCII
  // controls, tab and newline among them, become one "?" each, and the two-byte C1 character
  // becomes a single "?". Bytes that are no UTF-8 and noncharacters become U+FFFD, while a
  // four-byte character passes unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
      {"鬼 ｱ 〓", "鬼 ｱ 〓"},
      {std::string("\x1b[31m\t\n\0\x7f", 9), "?[31m????"},
      {"\xC2\x85", "?"},                                         // C1
      {"\xFF\xC3", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // no UTF-8
      {"\xEF\xBF\xBE\xEF\xB7\x90", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // noncharacters
      {"\xF0\x9F\x90\x89", "\xF0\x9F\x90\x89"},
  };
  for (const auto& [text, escaped] : cases) {
    // Starting from "x" shows that the text is appended and that what was there already is kept.
    std::string out = "x";
    html::appendText(out, text);
    EXPECT_EQ(out, "x" + escaped);
  }
  std::string out, scratch;
  // The escape byte and 0x80 each come out as "?", and the pair F0 40 as one 〓. The markup around
  // the kanji is escaped as in UTF-8 text.
  html::appendShiftJis(out, sjis::lit("<鬼>") + "\x1b\x80" + "\xF0\x40", scratch);
  EXPECT_EQ(out, "&lt;鬼&gt;??〓");
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// Kana and kanji are copied as a run: the run must stop at a cut-off or
// broken character and at markup right after a kanji.
TEST(HtmlText, AJapaneseRunStopsAtBrokenCharactersAndMarkup) {
  const std::pair<std::string, std::string> cases[] = {
      {"鬼&鬼<ア>", "鬼&amp;鬼&lt;ア&gt;"},
      {"鬼\xE9\xAC", "鬼\xEF\xBF\xBD\xEF\xBF\xBD"},            // cut off at the end
      {"鬼\xE9<a", "鬼\xEF\xBF\xBD&lt;a"},                     // a lead byte before markup
      {"\xE9\xAC\xBC\xEC\x80", "鬼\xEF\xBF\xBD\xEF\xBF\xBD"},  // a byte each
  };
  for (const auto& [text, escaped] : cases) {
    std::string out = "x";
    html::appendText(out, text);
    EXPECT_EQ(out, "x" + escaped) << text;
  }
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// A card as the kind's template writes it (individual()) and as its parts
// write it (cardByParts), which must be the same bytes. The first card of a
// kind closes its lead block after it; the others are the card alone.
std::string templateCard(HtmlPageRenderer& page, const KindReport& kind,
                         const IndividualReport& report) {
  std::string out = "x";
  page.individual(kind, report, out);
  return out;
}
std::string partsCard(HtmlPageRenderer& page, const IndividualReport& report) {
  std::string out = "x";
  page.cardByParts(report, out);
  return out;
}

// Every creature of the frozen libraries and of the bundled files, and every
// edge template (no locations, no weapons,
// no skills, texts with markup and stray bytes), with and without a chaos
// roll: several individuals each, so that chaos lines recur and come from
// the paragraphs made for them.
TEST(HtmlPageTemplate, EveryCreatureAsItsParts) {
  const BuiltInTables tables = loadBuiltInTables();
  std::deque<CreatureTemplate> templates;
  Encounter encounter{1, 0, {}};
  const std::filesystem::path fixtures =
      std::filesystem::path(BESTIARON_TEST_DIR) / "fixtures/outputs";
  for (int category = 1; category <= 3; ++category)
    addLibrary(fixtures / "bundled", category, tables, templates, encounter, 1);
  addLibrary(fixtures / "edge", 1, tables, templates, encounter, 1);
  for (const testing::BundledCreature& c : testing::bundledLibrary().creatures)
    encounter.groups.push_back({c.category, c.id, c.name, &c.tmpl, 1});
  ASSERT_GT(encounter.groups.size(), 300u);
  HtmlPageRenderer page(tables, context());
  RandomSource random(77);
  IndividualRoll roll;
  for (EncounterGroup group : encounter.groups) {
    for (const bool chaos : {true, false}) {
      group.chaosRoll = chaos;
      const KindReport kind = makeKindReport(group, tables);
      std::string head;
      page.beginKind(kind, head);
      for (int k = 0; k < 8; ++k) {
        rollIndividual(kind, tables, random, k + 1, roll);
        std::string expected = partsCard(page, roll.report);
        if (k == 0) expected += "</div>\n";
        ASSERT_EQ(templateCard(page, kind, roll.report), expected)
            << group.category << ":" << group.id << (chaos ? "" : " without chaos");
      }
    }
  }
}

// Values the template does not write itself, and the room they take: each
// card the same as its parts write it.
TEST(HtmlPageTemplate, ValuesBeyondTheTemplateAsTheParts) {
  const BuiltInTables tables = loadBuiltInTables();
  const testing::BundledCreature& c = testing::bundledLibrary().creatures.front();
  const KindReport kind = makeKindReport({c.category, c.id, c.name, &c.tmpl, 1, true}, tables);
  ASSERT_FALSE(kind.locations.empty());
  ASSERT_FALSE(kind.weapons.empty());
  ASSERT_FALSE(kind.skills.empty());
  RandomSource random(5);
  IndividualRoll roll;
  rollIndividual(kind, tables, random, 1, roll);
  ASSERT_GE(roll.report.chaosLineIndex[0], 0);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Every number of the card, for the cases that set them all.
  const auto everyNumber = [](IndividualReport& r, float v) {
    for (float& x : r.creature.charValue) x = v;
    r.creature.magicPoints = r.creature.fatiguePoints = r.creature.hitPoints = v;
    r.creature.dexStrikeRank = v;
    for (float& x : r.locationArmour) x = v;
    for (float& x : r.creature.locationHp) x = v;
    for (float& x : r.creature.skillValue) x = v;
    for (float& x : r.creature.categoryModifier) x = v;
    for (auto& w : r.weapons) w.strikeRank = w.attack = w.parry = w.armour = v;
  };
  const auto handLine = [](IndividualReport& r, std::size_t k, const std::string& sjisText) {
    r.chaosLines[k].assign(sjisText);
    r.chaosLineIndex[k] = -1;
  };
  const struct {
    const char* what;
    std::function<void(IndividualReport&)> change;
  } cases[] = {
      {"as rolled", [](IndividualReport&) {}},
      {"the ends of the table",
       [](IndividualReport& r) {
         r.creature.charValue[0] = -99;
         r.creature.charValue[1] = 999;
       }},
      {"just beyond them",
       [](IndividualReport& r) {
         r.creature.charValue[0] = -100;
         r.creature.charValue[1] = 1000;
       }},
      {"halves and minus zero",
       [](IndividualReport& r) {
         r.creature.charValue[0] = 2.5f;
         r.creature.charValue[1] = -2.5f;
         r.creature.charValue[2] = 0.5f;
         r.creature.charValue[3] = -0.5f;
         r.creature.charValue[4] = -0.0f;
         r.creature.skillValue[0] = 998.5f;
       }},
      {"the ends of int, which convert to no number of the table",
       [](IndividualReport& r) {
         r.creature.charValue[0] = -0x1p31f;
         r.creature.charValue[1] = 0x1p31f;
         r.creature.hitPoints = -0x1p31f;
         r.creature.locationHp[0] = 0x1p31f;
       }},
      {"not numbers",
       [&](IndividualReport& r) {
         r.creature.charValue[0] = nan;
         r.creature.charValue[1] = inf;
         r.creature.charValue[2] = -inf;
       }},
      {"every number of 21 digits", [&](IndividualReport& r) { everyNumber(r, 1e20f); }},
      {"every number the largest", [&](IndividualReport& r) { everyNumber(r, -3.4e38f); }},
      {"every number a fraction", [&](IndividualReport& r) { everyNumber(r, 7.25f); }},
      {"boxes: 40, 41, a half to 41, and none",
       [](IndividualReport& r) {
         r.creature.hitPoints = 40;
         r.creature.magicPoints = 41;
         r.creature.fatiguePoints = 40.5f;
         r.creature.locationHp[0] = 0.4f;
         r.creature.locationHp[1] = -3;
         r.creature.locationHp[2] = 1;
       }},
      {"boxes beyond the table and not a number",
       [&](IndividualReport& r) {
         r.creature.hitPoints = 5000;
         r.creature.magicPoints = nan;
         r.creature.locationHp[0] = 4.5f;
       }},
      {"an individual's number of 19 digits",
       [](IndividualReport& r) { r.number = std::numeric_limits<std::int64_t>::max(); }},
      {"no damage bonus", [](IndividualReport& r) { r.creature.damageBonus.clear(); }},
      {"a damage bonus of 16 bytes",
       [](IndividualReport& r) { r.creature.damageBonus = "  1234567890abcdef"; }},
      {"a damage bonus of 17 bytes",
       [](IndividualReport& r) { r.creature.damageBonus = "1234567890abcdefg"; }},
      {"a damage bonus with markup",
       [](IndividualReport& r) { r.creature.damageBonus = "<b>&\"1d4\""; }},
      {"a damage bonus with a control byte and UTF-8",
       [](IndividualReport& r) {
         r.creature.damageBonus =
             "1\x1b"
             "d4＋２";
       }},
      {"a damage bonus of 5,000 bytes",
       [](IndividualReport& r) { r.creature.damageBonus = std::string(5000, 'd'); }},
      {"no chaos roll", [](IndividualReport& r) { r.chaosLineCount = 0; }},
      {"two chaos lines of the table",
       [&](IndividualReport& r) {
         r.chaosLineCount = 2;
         r.chaosLines[1] = r.chaosLines[0];
         r.chaosLineIndex[1] = r.chaosLineIndex[0];
       }},
      {"a chaos text not of the table, with markup and stray bytes",
       [&](IndividualReport& r) { handLine(r, 0, sjis::lit("<鬼&>") + "\x1b\x80" + "\xF0\x40"); }},
      {"a second chaos text not of the table, of 4,000 bytes",
       [&](IndividualReport& r) {
         r.chaosLineCount = 2;
         handLine(r, 1, std::string(4000, 'x'));
       }},
  };
  HtmlPageRenderer page(tables, context());
  std::string head;
  page.beginKind(kind, head);
  templateCard(page, kind, roll.report);  // the first card, which closes the lead
  for (const auto& test : cases) {
    IndividualReport report = roll.report;
    test.change(report);
    EXPECT_EQ(templateCard(page, kind, report), partsCard(page, report)) << test.what;
    // And the rolled one after it, in the room the case left.
    EXPECT_EQ(templateCard(page, kind, roll.report), partsCard(page, roll.report)) << test.what;
  }
}

}  // namespace
}  // namespace bestiaron
