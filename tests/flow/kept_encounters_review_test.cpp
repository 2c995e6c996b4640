// Kept encounters against what a tester tried on the merged program: text
// that would steer a terminal, a PC taken for a creature, a store that
// cannot be written, reinforcements with their own seeds, the tracked
// state in one CSV, the help of keep, and the options keep shares with
// roll.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/pty_program.h"
#include "support/roster_readers.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::readFile;
using testing::runBestiaron;
using testing::TempDir;
using testing::writeBytes;

// Only keep is given this directory here. The commands that show, track or export a kept encounter
// run without --data-dir.
const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";

// GoogleTest builds the fixture anew for each test, so each has its own directory and a store that
// starts out without encounters. run() is the way to that store; keep() is for set-up that has to
// succeed.
class KeptEncountersReview : public ::testing::Test {
 protected:
  // Adds --store last to whatever command is given, which keeps the tests away from the store of
  // the user who runs them. The arguments are taken by value, as they are added to.
  testing::RunResult run(std::vector<std::string> args) {
    args.insert(args.end(), {"--store", store_.string()});
    return runBestiaron(args);
  }
  // Returns void because ASSERT needs it. A failed ASSERT leaves only this function: the test that
  // called it is marked as failed but goes on.
  void keep(std::vector<std::string> args) {
    args.insert(args.begin(), "keep");
    args.insert(args.end(), {"--data-dir", kData});
    const auto r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Must stay declared before store_, whose initializer uses it; members are initialized in the
  // order of their declaration.
  TempDir dir_;
  std::filesystem::path store_ = dir_.file("kept.db");
};

// Looks for two things only: the escape byte, which starts terminal sequences, and U+202E, which
// turns the direction of the text. Other control or stray bytes are covered by the expected
// messages of the cases.
bool hasRawControl(const std::string& text) {
  for (const char c : text)
    if (c == '\x1b') return true;
  return text.find("\u202e") != std::string::npos;
}

TEST_F(KeptEncountersReview, ControlBytesAndTextThatIsNotUtf8AreRefusedOrShownEscaped) {
  keep({"f", "1:1", "--seed", "5"});
  // The exported document stands for the whole encounter, its log included, so comparing it again
  // after the cases shows that none of them changed anything.
  const std::string before = run({"export", "f"}).out;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;  // in the message, escaped
  };
  // `says` holds the escape as visible text, a backslash and the digits, not the byte itself. The
  // first four cases name encounters that do not exist, and the point is how the message quotes
  // the name; the others bring the text in as a location, a PC, a note or a new name.
  const std::vector<Case> cases = {
      {{"forget", "nosuch\x1b[31m"}, 2, "nosuch\\x1B[31m"},
      {{"track", "nosuch\x1b[31m", "round"}, 2, "nosuch\\x1B[31m"},
      {{"show", "nosuch\x1b[31m"}, 2, "nosuch\\x1B[31m"},
      {{"export", "nosuch\x1b[31m"}, 2, "nosuch\\x1B[31m"},
      {{"track", "f", "hit", "1", "\x1b[31m", "3"}, 2, "\\x1B[31m"},
      {{"track", "f", "pc", "A\x1b[31m", "3"}, 2, "A\\x1B[31m"},
      {{"track", "f", "pc", "\xe3\x81", "3"}, 2, "not UTF-8"},
      {{"track", "f", "note", "1", "\u202eevil"}, 2, "\\u202E"},
      {{"track", "f", "note", "1", "\xff"}, 2, "not UTF-8"},
      {{"keep", "\xff\xfe", "1:1", "--data-dir", kData}, 2, "not UTF-8"},
      {{"keep", "a\u202eb", "1:1", "--data-dir", kData}, 2, "\\u202E"},
      {{"keep", "g", "1:1", "--note", "\x1b]0;x\x07", "--data-dir", kData}, 2, "\\x1B]0;x\\x07"},
      {{"rename", "f", "\xff"}, 2, "not UTF-8"},
  };
  for (const Case& c : cases) {
    const auto r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.args[0] << " " << c.args[1];
    EXPECT_FALSE(hasRawControl(r.err + r.out)) << c.args[0] << " " << c.args[1];
  }
  EXPECT_EQ(run({"export", "f"}).out, before);
  // The name is the first column, so position 0 means that f still heads the list under its old
  // name.
  EXPECT_EQ(run({"encounters"}).out.find("f\t"), 0u);
  // The refused note must stop the whole keep: an encounter g without the note would be wrong too.
  EXPECT_EQ(run({"show", "g"}).status, 2);

  // A document made elsewhere is imported under its name, shown escaped.
  auto document = nlohmann::json::parse(before);
  document["name"] = "evil\x1b[31m";
  writeBytes(dir_.file("evil.json"), document.dump());
  const auto imported = run({"import", dir_.file("evil.json").string()});
  EXPECT_FALSE(hasRawControl(imported.out + imported.err));
  EXPECT_FALSE(hasRawControl(run({"encounters"}).out));
}

TEST_F(KeptEncountersReview, AnActionOnASheetRefusesAPcAsOneWithoutASheet) {
  keep({"f", "1:1", "--seed", "5"});
  ASSERT_EQ(run({"track", "f", "pc", "Ayla", "6"}).status, 0);
  // The first action writes the name in lower case. It must still find the PC, and the message
  // gives the name as it was entered.
  const std::vector<std::vector<std::string>> actions = {{"hit", "ayla", "1", "3"},
                                                         {"heal", "Ayla", "1", "3"},
                                                         {"armour", "Ayla", "1", "3"},
                                                         {"spend", "Ayla", "mp", "1"},
                                                         {"where", "Ayla", "melee"}};
  for (const auto& words : actions) {
    std::vector<std::string> args = {"track", "f"};
    args.insert(args.end(), words.begin(), words.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 2) << words[0];
    EXPECT_THAT(r.err, HasSubstr("Ayla is a PC, and a PC has no sheet")) << words[0];
    // The message lists who does have a sheet, here the one farmer.
    EXPECT_THAT(r.err, HasSubstr("1 人間の農夫")) << words[0];
    EXPECT_THAT(r.err, Not(HasSubstr("no participant"))) << words[0];
  }
  // A note needs no sheet, so it works for a PC; the refusals above hang on the action, not on the
  // participant.
  EXPECT_EQ(run({"track", "f", "note", "Ayla", "blessed"}).status, 0);
}

// Runs the program as the user nobody, who may not write what root made.
const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                            "--clear-groups"};

// The store is made as root and then used as nobody, in two rounds: first neither the folder nor
// the file can be written, then the folder can and the file cannot. Writing commands must fail and
// the screen must still open.
TEST_F(KeptEncountersReview, AStoreThatCannotBeWrittenSaysSoAndItsFightCanBeLookedAt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as nobody";
  // A trial run with `true`: where the switch of user does not work, the test is skipped, as the
  // failure would say nothing about the program.
  if (testing::runProgram(
          {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"})
          .status != 0)
    GTEST_SKIP() << "setpriv cannot switch to the user nobody here";
  ::chmod(dir_.path().c_str(), 0755);
  // Not created by the test, so the keep below makes the folder along with the store. The
  // directory above it is opened to 0755 first, or nobody could not get to the store at all.
  const auto folder = dir_.path() / "ro";
  store_ = folder / "s.db";
  keep({"e", "1:1", "--seed", "3"});
  ::chmod(folder.c_str(), 0755);  // a folder nobody may not write, a file root only may
  ::chmod(store_.c_str(), 0644);
  // The bytes of the file, not an export: both rounds together must leave them untouched.
  const std::string before = readFile(store_);
  // One line for each way of changing the store: a new encounter, a reinforcement, two tracked
  // actions, a rename and a removal.
  const std::vector<std::vector<std::string>> writes = {
      {"keep", "zz", "1:1", "--data-dir", kData},
      {"keep", "e", "--add", "1:1", "--data-dir", kData},
      {"track", "e", "round"},
      {"track", "e", "hit", "1", "1", "3"},
      {"rename", "e", "f"},
      {"forget", "e"}};
  for (int round = 0; round < 2; ++round) {
    for (auto args : writes) {
      args.insert(args.begin(), kAsNobody.begin(), kAsNobody.end());
      // Puts the program behind the four words of kAsNobody. So args[4] is the program, args[5]
      // the command and args[7] the second word after it, which the messages below print; for
      // forget that is the --store added next.
      args.insert(args.begin() + static_cast<long>(kAsNobody.size()), BESTIARON_EXE);
      args.insert(args.end(), {"--store", store_.string()});
      const auto r = testing::runProgram(args);
      // Status 1 and not 2: the arguments are right, it is the store that fails.
      EXPECT_EQ(r.status, 1) << args[5] << " " << args[7];
      EXPECT_THAT(r.err, HasSubstr("cannot be written")) << args[5] << " " << args[7];
      EXPECT_THAT(r.err, Not(HasSubstr("cannot read"))) << args[5] << " " << args[7];
    }
    // track without an action opens a screen, so it needs a terminal; the runner starts it as
    // nobody there too.
    testing::PtyOptions options;
    options.runner = kAsNobody;
    testing::PtyProgram screen({"track", "e", "--store", store_.string()}, options);
    ASSERT_TRUE(screen.waitForScreen("ラウンド 1")) << screen.screenText();
    // The message may come in a frame after the first.
    EXPECT_TRUE(screen.waitForScreen("read-only")) << screen.screenText();
    EXPECT_THAT(screen.screenText(), HasSubstr("人間の農夫")) << screen.screenText();
    screen.send("\x1b[Br");  // a move, then the next round: refused
    ASSERT_TRUE(screen.waitForScreen("actions cannot be stored")) << screen.screenText();
    // The refused action must not show as done: the round stays 1.
    EXPECT_THAT(screen.screenText(), HasSubstr("ラウンド 1"));
    screen.send("q");
    EXPECT_EQ(screen.waitExit(), 0);
    // Then with a folder anyone may write, the file alone read-only.
    ::chmod(folder.c_str(), 0777);
  }
  EXPECT_EQ(readFile(store_), before);
}

// The state read back as a spreadsheet or a Markdown reader reads it.
TEST_F(KeptEncountersReview, TheStateIsOneCsvSafeForSpreadsheetsAndEveryFormatShowsThePcs) {
  keep({"w", "1:1", "2:3", "--seed", "5"});
  // Starts like a formula and also holds quotes and commas, so the CSV has to both disarm and
  // quote it.
  const std::string formula = "=HYPERLINK(\"http://x.example\",\"y\")";
  // The first list is spelt out as a vector because the element type of the outer list is deduced
  // from it; the plain lists after it then convert.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"note", "1", formula},
                                                {"note", "2", "a|b"},
                                                {"pc", "Ayla", "6"},
                                                {"note", "Ayla", "@SUM(A1)"},
                                                {"hit", "1", "1", "3"}}) {
    std::vector<std::string> args = {"track", "w"};
    args.insert(args.end(), words.begin(), words.end());
    ASSERT_EQ(run(args).status, 0) << words[0];
  }
  const auto rows = testing::readCsv(run({"show", "w", "--format", "csv"}).out);
  ASSERT_EQ(rows.size(), 4u);  // the header, two individuals, the PC
  std::map<std::string, std::size_t> column;
  for (std::size_t k = 0; k < rows[0].size(); ++k) column[rows[0][k]] = k;
  // The PC has no sheet, yet its record must be as long as the header, with cells left empty.
  for (const auto& r : rows) EXPECT_EQ(r.size(), rows[0].size());
  // Checks the name first, since column[name] would add an unknown one as 0 and return the cell of
  // the first column.
  const auto cell = [&](std::size_t row, const char* name) {
    EXPECT_TRUE(column.count(name)) << name;
    return rows[row][column[name]];
  };
  EXPECT_EQ(cell(1, "name"), "人間の農夫");
  EXPECT_EQ(cell(1, "stateRound"), "1");
  EXPECT_EQ(cell(1, "stateHitPoints"), "11");  // 3 on the right leg, 1 of it stopped
  // The leg has 5 points and 1 of armour: a hit of 3 takes 2, which leaves 3, and the total goes
  // from 13 to 11 by the same 2.
  EXPECT_EQ(cell(1, "stateLocation1HitPoints"), "3");
  // A leading apostrophe makes a spreadsheet take the cell as text. It is added only where the
  // text would start a formula, so "a|b" below stays as it was entered.
  EXPECT_EQ(cell(1, "stateConditions"), "'" + formula);
  EXPECT_EQ(cell(2, "stateConditions"), "a|b");
  EXPECT_EQ(cell(3, "name"), "");
  EXPECT_EQ(cell(3, "pc"), "Ayla");
  EXPECT_EQ(cell(3, "pcStrikeRank"), "6");
  EXPECT_EQ(cell(3, "stateConditions"), "'@SUM(A1)");

  const auto tables = testing::readMarkdownTables(run({"show", "w", "--format", "markdown"}).out);
  ASSERT_FALSE(tables.empty());
  // The state has a table of its own after those of the kinds, with the individuals first and the
  // PC last.
  const auto& state = tables.back();
  ASSERT_EQ(state.rows.size(), 3u);
  for (const auto& r : state.rows) EXPECT_EQ(r.size(), state.header.size());
  // A bare | would split the cell in two and make the row longer than its header, so it has to
  // come back as one cell.
  EXPECT_EQ(state.rows[1].back(), "a|b");
  EXPECT_EQ(state.rows[2][1], "Ayla");
  for (const char* format : {"sheet", "table", "html"})
    EXPECT_THAT(run({"show", "w", "--format", format}).out, HasSubstr("Ayla")) << format;
}

TEST_F(KeptEncountersReview, ReinforcementsShowTheirOwnSeedsInEveryFormat) {
  keep({"wolves", "3:4", "--seed", "2"});
  keep({"wolves", "--add", "1:1", "--seed", "9"});
  // The test cannot know this seed beforehand. It reads it from the JSON lines and expects the
  // same number in the CSV and the HTML.
  keep({"wolves", "--add", "2:3"});  // a fresh seed
  std::vector<std::string> seeds;
  std::istringstream lines(run({"show", "wolves", "--format", "json"}).out);
  for (std::string line; std::getline(lines, line);)
    seeds.push_back(std::to_string(nlohmann::json::parse(line)["seed"].get<std::uint32_t>()));
  ASSERT_EQ(seeds.size(), 3u);
  EXPECT_EQ(seeds[0], "2");
  EXPECT_EQ(seeds[1], "9");

  const auto rows = testing::readCsv(run({"show", "wolves", "--format", "csv"}).out);
  ASSERT_EQ(rows.size(), 4u);
  ASSERT_EQ(rows[0][0], "seed");
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(rows[k + 1][0], seeds[k]) << k;

  const std::string page = run({"show", "wolves", "--format", "html"}).out;
  // The page lists the seeds in the order of the rolls and counts the individuals of all three
  // together.
  EXPECT_THAT(page, HasSubstr("シード：2、9、" + seeds[2] + "　3体"));
  // No roll writes this page again; show does.
  EXPECT_THAT(page, HasSubstr("<code>bestiaron show wolves --format html --store "));
  EXPECT_THAT(page, Not(HasSubstr("--seed 2")));
}

TEST_F(KeptEncountersReview, ReplaceWithAddIsAUsageErrorAndChangesNothing) {
  keep({"e", "1:1", "--seed", "5"});
  const std::string before = run({"export", "e"}).out;
  // Goes through run(), as the keep() helper demands success.
  const auto r = run({"keep", "e", "--add", "1:1", "--replace", "--data-dir", kData});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("--replace means nothing with --add"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(run({"export", "e"}).out, before);
}

TEST_F(KeptEncountersReview, KeepHelpsWithDataDirAsRollDoes) {
  // Cuts the text of one option out of a help text, from its name up to the next line that starts
  // an option. For the last option find gives npos, and substr then takes the rest.
  const auto line = [](const std::string& help) {
    const auto at = help.find("--data-dir");
    return at == std::string::npos ? std::string() : help.substr(at, help.find("\n  -", at) - at);
  };
  const std::string roll = line(runBestiaron({"roll", "--help"}).out);
  // Without this check two help texts that both lack the option would compare as equal.
  ASSERT_THAT(roll, HasSubstr("installed creature files"));
  EXPECT_EQ(line(runBestiaron({"keep", "--help"}).out), roll);
}

// What keep prints, show prints again: roll's options that make something
// else are refused with the command that makes it, and nothing is kept.
TEST_F(KeptEncountersReview, RollsExplainPngHtmlAndForceAreRefusedByKeepWithWhatToUseInstead) {
  // Each case is an otherwise valid keep, so the option alone is what gets it refused.
  struct Case {
    std::vector<std::string> options;
    const char* says;
  };
  const auto file = dir_.file("out").string();
  const std::vector<Case> cases = {
      {{"--explain"}, "--explain is roll's, not keep's: roll the same creatures"},
      {{"--png", file}, "--png is roll's, not keep's: roll the same creatures"},
      {{"--html", file},
       "--html is roll's, not keep's: once kept, `bestiaron show NAME --format "
       "html > FILE`"},
      {{"--html", file, "--force"}, "is roll's, not keep's"},
      {{"--force"}, "--force is roll's, not keep's"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"keep", "e", "1:1", "--data-dir", kData};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto r = run(args);
    EXPECT_EQ(r.status, 2) << c.options[0];
    EXPECT_THAT(r.err, HasSubstr(c.says)) << c.options[0];
    EXPECT_EQ(r.out, "");
  }
  // The path was given to --png and --html, so no refused command may have written there.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(run({"encounters"}).out, "");
  EXPECT_THAT(runBestiaron({"keep", "--help"}).out, HasSubstr("roll's --explain, --png, --html"));
}

}  // namespace
}  // namespace bestiaron
