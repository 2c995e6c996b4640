// An encounter of two kinds of creature through the real executable: one
// seed rolls the same individuals in every format, and the CSV, Markdown and
// text rosters read back to the values of the JSON lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "report/render/skill_short_name.h"
#include "support/creature_fixture.h"
#include "support/roster_readers.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;
using testing::runBestiaron;

// Rolls, finds and stats below are given this directory, or a temporary one, with --data-dir, so
// the tests read the creature files of the source tree whatever the working directory is.
const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";

// Each output line must be a JSON document of its own: a blank or broken line makes parse throw
// and fails the test. Output without a line gives an empty vector, which RollReferences counts as
// 0 individuals. The ordered type keeps the members as they were printed, and expectRowIsTheLine
// takes the order of the characteristic columns from that.
std::vector<Json> jsonLines(const std::string& out) {
  std::vector<Json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

// A newline at the very end adds no empty last element, so the size is the number of printed
// lines. FindCommand compares that size with the length of the JSON array.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a roster cell holds of a number: the number JSON writes.
std::string number(const Json& v) { return v.dump(); }

// Drops ASCII spaces and the ideographic space U+3000 and copies the other bytes as they are, so
// "右  脚" becomes "右脚". The Markdown column names are compared in this form.
std::string withoutBlanks(std::string s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ') continue;
    // U+3000 takes three bytes in UTF-8. compare() clips the range at the end of the string, so
    // with one or two bytes left it finds a difference and reads no further.
    if (s.compare(i, 3, "\u3000") == 0) {
      // Two here and one from the loop's ++i step over the three bytes.
      i += 2;
      continue;
    }
    out += s[i];
  }
  return out;
}

// One Markdown row against its JSON line, column by column.
void expectRowIsTheLine(const testing::MarkdownTable& table, const std::vector<std::string>& row,
                        const Json& j) {
  // The cursor that the lines below share. Each cell taken moves it on by one, so the order of the
  // statements is the order of the columns, and a new column needs its line at the same place.
  std::size_t c = 0;
  // Checks the heading of the current column, then returns its cell and moves on. at() throws when
  // the row or the header is shorter than the JSON line asks for, so a missing column fails the
  // test.
  auto cell = [&](const char* label) {
    EXPECT_EQ(table.header.at(c), label);
    return row.at(c++);
  };
  EXPECT_EQ(cell("#"), number(j["index"]));
  for (const auto& [name, value] : j["characteristics"].items())
    EXPECT_EQ(cell(name.c_str()), number(value));
  EXPECT_EQ(cell("HP"), number(j["hitPoints"]));
  EXPECT_EQ(cell("MP"), number(j["magicPoints"]));
  EXPECT_EQ(cell("FP"), number(j["fatiguePoints"]));
  // Taken with get, since dump would put JSON quotes around the text. A null bonus is a dash in
  // the roster.
  EXPECT_EQ(cell("DB"), j["damageBonus"].is_null() ? "-" : j["damageBonus"].get<std::string>());
  EXPECT_EQ(cell("DEX.SR"), number(j["dexStrikeRank"]));
  // One column for each location, headed by its name without blanks. Armour stands before the
  // points only when there is some: armour 2 and 5 hit points read "2/5", armour 0 and 5 hit
  // points read "5".
  for (const Json& l : j["hitLocations"]) {
    EXPECT_EQ(table.header.at(c), withoutBlanks(l["name"]));
    const std::string v = row.at(c++);
    const std::string hp = number(l["hitPoints"]);
    EXPECT_EQ(v, l["armour"] == 0 ? hp : number(l["armour"]) + "/" + hp);
  }
  // A weapon takes five columns with the same headings each time, so only the position tells the
  // second weapon's columns from the first's.
  for (const Json& w : j["weapons"]) {
    EXPECT_EQ(cell("武器"), w["name"]);
    EXPECT_EQ(cell("SR"), number(w["strikeRank"]));
    EXPECT_EQ(cell("a%"), number(w["attack"]));
    EXPECT_EQ(cell("p%"), number(w["parry"]));
    EXPECT_EQ(cell("damage"), w["damage"]);
  }
  for (const Json& skill : j["skills"])
    EXPECT_EQ(cell(std::string(skillShortName(skill["number"].get<float>())).c_str()),
              number(skill["value"]));
  // The last column, taken once since cell() moves on; the checks below look at this copy.
  const std::string chaos = cell("混沌の諸相");
  if (!j["chaosRoll"].get<bool>()) {
    EXPECT_EQ(chaos, "なし");
  }
  // Every raise is there with its amount.
  for (const auto& [name, value] : j["chaos"]["bonus"].items()) {
    // The armour raise goes by AP in the roster, so a bonus of 3 on "armour" must show as "AP+3".
    // The other raises keep their JSON names. A raise of 0 is not looked for.
    const std::string shown = name == "armour" ? "AP" : name;
    if (value != 0) {
      EXPECT_THAT(chaos, HasSubstr(shown + "+" + number(value)));
    }
  }
  // Fails when the row has cells left over that the JSON line does not account for.
  EXPECT_EQ(c, row.size());
}

// Each test rolls the encounter again for every format it needs, one process for each roll, and
// compares the outputs. That works only because roll() passes the same creatures and the same seed
// each time.
class Encounter : public ::testing::Test {
 protected:
  // Two of the farmer, three of the wolf pack leader.
  testing::RunResult roll(const std::string& format, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"roll",   "1:1x2", "3:5x3",    "--data-dir", kData,
                                     "--seed", "20240", "--format", format};
    // Extra options such as --chaos off go behind the fixed ones.
    args.insert(args.end(), more.begin(), more.end());
    auto r = runBestiaron(args);
    // These are EXPECTs and not ASSERTs, as ASSERT cannot be used in a function that returns a
    // value; a failed roll is reported and the caller still gets the result.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r;
  }
};

// For k from 0 to 4 the index runs 1 to 5, the kind is 1, 1, 2, 2, 2 and kindIndex is 1, 2, 1, 2,
// 3: the index goes on across the kinds while kindIndex starts again with each.
TEST_F(Encounter, OneSequenceNumberedAcrossTheKinds) {
  const std::vector<Json> lines = jsonLines(roll("json").out);
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k]["index"], k + 1);
    EXPECT_EQ(lines[k]["kind"], k < 2 ? 1 : 2);
    // For the wolves k starts at 2, so k - 1 gives 1, 2, 3. The unsigned subtraction is made only
    // on that branch and cannot wrap.
    EXPECT_EQ(lines[k]["kindIndex"], k < 2 ? k + 1 : k - 1);
    EXPECT_EQ(lines[k]["category"], k < 2 ? 1 : 3);
    EXPECT_EQ(lines[k]["chaosRoll"], true);
  }
  // The first kind is what `roll 1 1 --count 2` gives; the second goes on
  // with the same sequence, so it is not what a roll of its own gives.
  const std::vector<Json> farmers =
      jsonLines(runBestiaron({"roll", "1", "1", "--data-dir", kData, "--seed", "20240", "--count",
                              "2", "--format", "json"})
                    .out);
  ASSERT_EQ(farmers.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(lines[k], farmers[k]);
  }
  const std::vector<Json> wolves =
      jsonLines(runBestiaron({"roll", "3", "5", "--data-dir", kData, "--seed", "20240", "--count",
                              "3", "--format", "json"})
                    .out);
  // Only the characteristics are compared, since the numbering of the two lines differs anyway and
  // would make the check pass for nothing.
  EXPECT_NE(wolves[0]["characteristics"], lines[2]["characteristics"]);
  // The same seed, the same encounter; the names resolve to the same one.
  EXPECT_EQ(roll("json").out, runBestiaron({"roll", "人間の農夫x2", "狼の群れ長x3", "--data-dir",
                                            kData, "--seed", "20240", "--format", "json"})
                                  .out);
}

TEST_F(Encounter, CsvReadsBackToTheJsonLines) {
  const std::vector<Json> lines = jsonLines(roll("json").out);
  const auto records = testing::readCsv(roll("csv").out);
  // A header and one record for each individual, 6 in all.
  ASSERT_EQ(records.size(), lines.size() + 1);
  const std::vector<std::string>& header = records[0];
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k + 1);
    // Has to hold before the loop below, which reads the record at each position of the header.
    ASSERT_EQ(records[k + 1].size(), header.size());
    const auto values = testing::csvValuesOf(lines[k]);
    std::map<std::string, std::string> row;
    for (std::size_t c = 0; c < header.size(); ++c) row[header[c]] = records[k + 1][c];
    // Every value of the line in its column; the columns of rows this
    // creature does not have are empty.
    for (const auto& [column, value] : values) {
      // The column must be known to exist first: row[column] would add a missing one with an empty
      // value, and an empty expected value would then pass.
      ASSERT_TRUE(row.count(column)) << column;
      EXPECT_EQ(row[column], value) << column;
    }
    // The other direction. Both kinds share one header, so a farmer's record has
    // location8HitPoints too, and it must hold nothing because a farmer has seven locations.
    for (const auto& [column, value] : row) {
      if (!values.count(column)) {
        EXPECT_EQ(value, "") << column;
      }
    }
  }
  // As many groups as the larger creature needs: the farmer's seven
  // locations and the wolf's eight.
  EXPECT_EQ(std::count(header.begin(), header.end(), "location8HitPoints"), 1);
  EXPECT_EQ(std::count(header.begin(), header.end(), "location9HitPoints"), 0);
  // Location names without the blanks that space them out on the sheet,
  // which the JSON line keeps.
  const auto at = std::find(header.begin(), header.end(), "location1Name") - header.begin();
  EXPECT_EQ(records[1][static_cast<std::size_t>(at)], "右脚");
  EXPECT_EQ(lines[0]["hitLocations"][0]["name"], "右  脚");
}

// The check goes in two steps: the Markdown cells against the JSON lines, then the words of the
// text table against the Markdown cells, so the table is tied to the JSON through the Markdown.
TEST_F(Encounter, MarkdownAndTheTableReadBackToTheJsonLines) {
  const std::vector<Json> lines = jsonLines(roll("json").out);
  const auto tables = testing::readMarkdownTables(roll("markdown").out);
  // One table for each kind, with the rows numbered from 0 in each: k = 0 and 1 are rows 0 and 1
  // of the first, k = 2 to 4 are rows 0 to 2 of the second.
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].heading, "人間の農夫 (1:1) 2体  移動 3 / 0");
  ASSERT_EQ(tables[0].rows.size(), 2u);
  ASSERT_EQ(tables[1].rows.size(), 3u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const auto& table = tables[k < 2 ? 0 : 1];
    expectRowIsTheLine(table, table.rows[k < 2 ? k : k - 2], lines[k]);
  }
  // Numbers align right, texts left.
  EXPECT_EQ(tables[0].alignment[1].back(), ':');
  // A colon at the end of the delimiter cell aligns a Markdown column right, one at its front
  // aligns it left. The last column is the chaos text.
  EXPECT_EQ(tables[0].alignment.back().front(), ':');

  // The table holds the same cells in the same order: its words, line by
  // line, after the title and the column names of each kind.
  const std::vector<std::string> text = linesOf(roll("table").out);
  // One list of words for each individual, gathered over as many lines as its row takes.
  std::vector<std::vector<std::string>> individuals;
  bool columnNames = false;  // the title and the column names of a kind, up to its first individual
  for (const std::string& line : text) {
    const auto words = testing::wordsOf(line, 1);
    if (words.empty()) continue;
    // A word at column 0 opens something new; an indented line goes on with what is open, be it
    // column names or an individual.
    if (words[0].start == 0) {
      // An individual starts with its index, so a digit at the start of the line tells it from a
      // title or column names. The cast is needed because isdigit is undefined for negative
      // values, and bytes of Japanese text are negative where char is signed.
      columnNames = !std::isdigit(static_cast<unsigned char>(line[0]));
      if (!columnNames) individuals.emplace_back();
    }
    if (!columnNames)
      for (const auto& w : words) individuals.back().push_back(w.text);
  }
  ASSERT_EQ(individuals.size(), 5u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const auto& row = tables[k < 2 ? 0 : 1].rows[k < 2 ? k : k - 2];
    // A cell of several words is split at its blanks as well, so padding and the place where the
    // table wraps do not count, only the words and their order.
    std::vector<std::string> cells;
    for (const std::string& cell : row) {
      std::istringstream words(cell);
      for (std::string w; words >> w;) cells.push_back(w);
    }
    EXPECT_EQ(individuals[k], cells) << "individual " << k + 1;
  }
}

TEST_F(Encounter, TheSheetsAreThoseOfTheSameIndividuals) {
  const std::vector<Json> lines = jsonLines(roll("json").out);
  const std::string sheets = roll("sheet").out;
  // The first two are the sheets of `roll 1 1 --count 2`.
  const std::string farmers = runBestiaron({"roll", "1", "1", "--data-dir", kData, "--seed",
                                            "20240", "--count", "2", "--format", "sheet"})
                                  .out;
  EXPECT_EQ(sheets.substr(0, farmers.size()), farmers);
  // Every sheet shows the characteristics of its JSON line.
  std::vector<std::string> pages;
  // Sheets are parted by a form feed and a newline, so five sheets have four separators. After the
  // last one find gives npos, and substr, which clips its length, takes the rest.
  for (std::size_t start = 0;;) {
    const std::size_t end = sheets.find("\f\n", start);
    pages.push_back(sheets.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  ASSERT_EQ(pages.size(), 5u);
  // The sheet labels the characteristics in full-width letters and the JSON in ASCII. The two
  // arrays must stay in the same order, since the index c pairs them.
  const char* const labels[] = {"ＳＴＲ", "ＣＯＮ", "ＳＩＺ", "ＩＮＴ",
                                "ＰＯＷ", "ＤＥＸ", "ＡＰＰ"};
  const char* const keys[] = {"STR", "CON", "SIZ", "INT", "POW", "DEX", "APP"};
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const std::vector<std::string> rows = linesOf(pages[k]);
    for (int c = 0; c < 7; ++c) {
      // The seven characteristics stand on consecutive lines from the third line of a sheet.
      const std::string& row = rows.at(static_cast<std::size_t>(2 + c));
      const std::size_t at = row.find(labels[c]);
      ASSERT_NE(at, std::string::npos) << row;
      // The number is read from right after the label, whose size counts bytes: three full-width
      // letters are 9. atoi skips blanks and stops at the first character that is no digit.
      EXPECT_EQ(std::atoi(row.c_str() + at + std::string(labels[c]).size()),
                lines[k]["characteristics"][keys[c]].get<int>())
          << "individual " << k + 1 << " " << keys[c];
    }
  }
}

TEST_F(Encounter, WithoutChaosEveryFormatSaysSo) {
  const std::vector<Json> lines = jsonLines(roll("json", {"--chaos", "off"}).out);
  for (const Json& j : lines) {
    EXPECT_EQ(j["chaosRoll"], false);
    // With no raise and chaosRoll false, expectRowIsTheLine below asks for a chaos cell of "なし".
    EXPECT_EQ(j["chaos"]["lines"], Json::array());
    for (const auto& [name, value] : j["chaos"]["bonus"].items()) EXPECT_EQ(value, 0) << name;
  }
  const auto tables = testing::readMarkdownTables(roll("markdown", {"--chaos", "off"}).out);
  for (std::size_t k = 0; k < lines.size(); ++k)
    expectRowIsTheLine(tables[k < 2 ? 0 : 1], tables[k < 2 ? 0 : 1].rows[k < 2 ? k : k - 2],
                       lines[k]);
  const auto csv = testing::readCsv(roll("csv", {"--chaos", "off"}).out);
  const auto& header = csv[0];
  const auto column = std::find(header.begin(), header.end(), "chaosRoll") - header.begin();
  EXPECT_EQ(csv[1][static_cast<std::size_t>(column)], "false");
  const std::string sheets = roll("sheet", {"--chaos", "off"}).out;
  EXPECT_THAT(sheets, HasSubstr("  混沌の諸相：なし\n"));
}

TEST(RollReferences, CountsAndTheirErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::size_t individuals;
    const char* message;
  };
  // --count applies to each reference, so two references with --count 2 give 4 individuals, while
  // "1:1x2" and "3:5" give 2 + 1 = 3. Two bare numbers are one creature, a category and an ID,
  // which is why "1" followed by "1:2" is told about a bad ID. "騎士" is refused because it is part
  // of more than one name.
  const Case cases[] = {
      {{"1:1", "--count", "3"}, 0, 3, ""},
      {{"1:1", "3:5", "--count", "2"}, 0, 4, ""},
      {{"1:1x2", "3:5"}, 0, 3, ""},
      {{"1", "1", "--count", "2"}, 0, 2, ""},
      {{"1:1x2", "3:5", "--count", "2"}, 2, 0, "cannot be used with a count in a reference"},
      {{"1", "1:2"}, 2, 0, "ID: expected a whole number from 1 to 99 in decimal digits"},
      {{"1:2", "1"}, 2, 0, "\"1\" is not a creature"},
      {{"1:1x2", "--png", "x.png"}, 2, 0, "this roll has 2"},
      {{"騎士"}, 2, 0, "matches"},
      {{"1:1", "--chaos", "maybe"}, 2, 0, "--chaos"},
      {{"1:1", "--format", "html5"}, 2, 0, "--format"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"roll", "--data-dir", kData, "--seed",
                                     "1",    "--format",   "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = runBestiaron(args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(r.status, c.status) << r.err;
    // A refused roll must print no individual at all, even when its first reference was good.
    EXPECT_EQ(jsonLines(r.out).size(), c.individuals);
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
}

TEST(FindCommand, NamesThatHoldTheText) {
  const auto r = runBestiaron({"find", "騎士", "--data-dir", kData});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("1:17\t人間の騎士\n"));
  for (const std::string& line : linesOf(r.out)) EXPECT_THAT(line, HasSubstr("騎士"));
  const auto json = runBestiaron({"find", "騎士", "--data-dir", kData, "--format", "json"});
  const Json found = Json::parse(json.out);
  // The JSON form is one array on the whole output, not a document on each line, so it is parsed
  // at once. Both forms must find the same number of creatures.
  EXPECT_EQ(found.size(), linesOf(r.out).size());
  EXPECT_EQ(found[0], Json::parse(R"({"category":1,"id":16,"name":"従騎士"})"));
  // Nothing found is no error; the text folds as a reference does.
  EXPECT_EQ(runBestiaron({"find", "ｚｚｚ", "--data-dir", kData}).status, 0);
  EXPECT_EQ(runBestiaron({"find", "ｚｚｚ", "--data-dir", kData}).out, "");
}

TEST(FindCommand, TextThatIsNotUtf8IsRefusedAndShownEscaped) {
  // Stray bytes would match the tails of other characters (狼 ends in 8B BC).
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  };
  // The expected texts hold a backslash, an x and two digits for each escaped byte. In the mixed
  // case the valid characters before the stray byte stay readable and only FF and 1B are escaped.
  const Case cases[] = {
      {{"find", "\xe3\x81"}, "find: \"\\xE3\\x81\" is not UTF-8 text"},
      {{"roll", "\x8b\xbc"}, "roll: \"\\x8B\\xBC\" is not UTF-8 text"},
      {{"roll", "灰色狼\xff\x1b"}, "roll: \"灰色狼\\xFF\\x1B\" is not UTF-8 text"},
      {{"roll", "1", "\xff"}, "roll: \"\\xFF\" is not UTF-8 text"},
      {{"stats", "\xbc"}, "stats: \"\\xBC\" is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", kData});
    const auto r = runBestiaron(args);
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr(c.shown));
  }
}

TEST(FindCommand, AMissingFileIsReportedAndTheOthersSearched) {
  testing::TempDir dir;
  for (const char* name : {"ZX_1.ZXM", "ZX_3.ZXM"})
    std::filesystem::copy_file(kData + "/" + name, dir.file(name));
  const auto r = runBestiaron({"find", "犬", "--data-dir", dir.path().string()});
  // One missing file of three is no failure: the result is status 0, with the warning on stderr
  // apart from the finds on stdout.
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("find: not searched: "));
  EXPECT_THAT(r.err, HasSubstr("ZX_2.ZXM: ファイルが見つかりません(ERR=53)"));
  EXPECT_THAT(r.out, HasSubstr("3:1\t野良犬\n"));
  // References are printed as category:ID, so a creature of the missing second file would show as
  // "2:".
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("2:")));
  // Roll and stats go on with what they found, and say what they could not read.
  const auto rolled =
      runBestiaron({"roll", "野良犬", "--data-dir", dir.path().string(), "--format", "json"});
  EXPECT_EQ(rolled.status, 0);
  EXPECT_THAT(rolled.err, HasSubstr("roll: not searched: "));
  EXPECT_EQ(jsonLines(rolled.out).at(0)["id"], 1);
  // Without any file there is nothing to search.
  testing::TempDir empty;
  // Status 1 sets this apart from a wrong argument, which gives 2, and from a search that finds
  // nothing, which gives 0.
  EXPECT_EQ(runBestiaron({"find", "犬", "--data-dir", empty.path().string()}).status, 1);
  EXPECT_EQ(runBestiaron({"roll", "犬", "--data-dir", empty.path().string()}).status, 1);
}

TEST(StatsCommandReferences, ANameIsTheCreatureItNames) {
  const auto byNumber = runBestiaron({"stats", "3:2", "--data-dir", kData});
  const auto byName = runBestiaron({"stats", "猟犬", "--data-dir", kData});
  ASSERT_EQ(byName.status, 0) << byName.err;
  // The output is the same byte for byte, so nothing in it tells which form of reference was
  // given.
  EXPECT_EQ(byName.out, byNumber.out);
  // "犬" is only part of several names and is refused, while "猟犬" above names one creature in full.
  EXPECT_THAT(runBestiaron({"stats", "犬", "--data-dir", kData}).err, HasSubstr("matches"));
  EXPECT_THAT(runBestiaron({"stats", "1:1x2", "--data-dir", kData}).err, HasSubstr("xCOUNT"));
  EXPECT_THAT(runBestiaron({"stats", "1:1", "1:2", "--data-dir", kData}).err,
              HasSubstr("give one creature"));
}

}  // namespace
}  // namespace bestiaron
