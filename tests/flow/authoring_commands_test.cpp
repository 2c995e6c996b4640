// The commands for writing creature files, through the real executable:
// `tables` (80 columns, JSON), `encode` and `decode` (what they write and
// say, what they refuse, never over a file unless told), and `check` (its
// last line, its exit status, and commands that mend a file when run).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "library/builtin_tables.h"
#include "library/creature_source.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "text/codec.h"
#include "text/sjis.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::namesIn;
using ::testing::Not;
using testing::readFile;
using testing::runBestiaron;
using testing::sampleRecord;
using testing::setValues;
using ::testing::StartsWith;
using testing::writeBytes;

// Splits at LF only: a CR stays at the end of its line, and a final LF adds no empty line, so
// "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A record that checks clean, as a UTF-8 source.
std::string cleanSource(const std::string& name) {
  auto record = sampleRecord(name);
  // The tests below expect this record to give neither a fault nor a warning, so "mov:" is set
  // here instead of being left as sampleRecord has it.
  setValues(record, "mov:", {"3,6"});
  std::string source;
  // The last line ends in LF too, so sources can be joined with + and the next "nam:" still starts
  // a line of its own.
  for (const auto& line : record) source += line + "\n";
  return source;
}

// The columns of a line of UTF-8 output: one for a half-width character,
// two for a full-width one, as the Shift-JIS bytes count them.
std::size_t columnsOf(const std::string& utf8Line) {
  // The width is the length in Shift-JIS: a single byte is one column and a pair is two, so "1 運動"
  // is 1 + 1 + 4 = 6.
  const auto sjisLine = sjis::fromUtf8(utf8Line);
  EXPECT_TRUE(sjisLine.has_value()) << utf8Line;
  // EXPECT_TRUE has recorded the failure but does not stop the function; without this return the
  // empty optional would be dereferenced below.
  if (!sjisLine) return 0;
  for (const sjis::Char& c : sjis::Chars(*sjisLine)) {
    if (!c.isPair()) continue;
    // Counting a pair as two columns holds only for characters that terminals agree to draw wide,
    // so one of unsure width fails the test. The casts keep bytes from 0x80 up from turning
    // negative where char is signed.
    EXPECT_FALSE(sjis::isAmbiguousWidth(static_cast<unsigned char>(c.bytes[0]),
                                        static_cast<unsigned char>(c.bytes[1])))
        << "a character of unsure width in: " << utf8Line;
  }
  return sjisLine->size();
}

TEST(TablesCommand, TextFitsEightyColumnsAndHoldsEveryRow) {
  const auto r = runBestiaron({"tables"});
  ASSERT_EQ(r.status, 0) << r.err;
  // EXPECT rather than ASSERT, so one run names every line that is too wide.
  for (const std::string& line : linesOf(r.out)) EXPECT_LE(columnsOf(line), 80u) << line;
  const BuiltInTables tables = loadBuiltInTables();
  for (int body = 1; body <= kBodyTypes; ++body)
    EXPECT_THAT(r.out, HasSubstr("Body type " + std::to_string(body) + ": " +
                                 std::to_string(tables.rowCount(body)) + " locations"));
  // Skill numbers start at 1 and index skillName directly. The names are held in Shift-JIS, while
  // the command prints UTF-8.
  for (int n = 1; n <= kSkills; ++n)
    EXPECT_THAT(r.out, HasSubstr(sjis::toUtf8(tables.skillName[static_cast<std::size_t>(n)])));
  // The expected values above come from loadBuiltInTables; these rows are spelled out, so they
  // also pin the contents and the layout. The padding keeps the text in one column: "19-20" takes
  // three spaces and "96-100" two.
  EXPECT_THAT(r.out, HasSubstr("  1 運動  primary DEX; secondary STR; subtracted SIZ\n"));
  EXPECT_THAT(r.out, HasSubstr("DAMAGE BONUS by STR + SIZ: 1-12: -1d4, 13-24: 0, 25-32: 1d4"));
  EXPECT_THAT(r.out, HasSubstr("  19-20   酸（[2D10]ＰＯＴ）を１日[1D6]回、吐ける。\n"));
  EXPECT_THAT(r.out, HasSubstr("  96-100  two more rolls"));

  // Naming a section prints that one alone. An unknown section is a usage error, status 2, as
  // against the 1 that a failed run gives.
  const auto chaos = runBestiaron({"tables", "chaos"});
  EXPECT_THAT(chaos.out, StartsWith("CHAOS FEATURES"));
  EXPECT_THAT(chaos.out, Not(HasSubstr("Body type")));
  EXPECT_EQ(runBestiaron({"tables", "monsters"}).status, 2);
}

TEST(TablesCommand, JsonHoldsTheSameTables) {
  const auto r = runBestiaron({"tables", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  const BuiltInTables tables = loadBuiltInTables();
  ASSERT_EQ(j["bodyTypes"].size(), 27u);
  for (int body = 1; body <= kBodyTypes; ++body) {
    // Body types count from 1 and the JSON array from 0.
    const auto& locations = j["bodyTypes"][body - 1]["locations"];
    ASSERT_EQ(locations.size(), static_cast<std::size_t>(tables.rowCount(body)));
    // The d20 ranges cover 1 to 20 once, in row order.
    int melee = 1;
    // Each row must start right after the one before: a row ending at 4 makes 5 the next start. A
    // gap, an overlap or a row out of order breaks the chain, and a last row ending at 20 leaves
    // 21.
    for (const auto& l : locations) {
      EXPECT_EQ(l["meleeRange"][0], melee);
      melee = l["meleeRange"][1].get<int>() + 1;
    }
    EXPECT_EQ(melee, 21);
  }
  // Index 21 is body type 22; the skills below are shifted by one in the same way, so index 24 is
  // skill 25.
  EXPECT_EQ(j["bodyTypes"][21]["locations"][0]["name"], "腕　１");
  ASSERT_EQ(j["skills"].size(), 35u);
  EXPECT_EQ(j["skills"][0]["category"], 1);
  EXPECT_EQ(j["skills"][24]["category"], 4);  // 修理: 魔術
  EXPECT_EQ(j["skills"][28]["category"], 5);  // 聞き耳: 操作
  EXPECT_EQ(j["skills"][32]["category"], 6);  // 隠れる: 知覚
  // The last skill belongs to no category, which is given as null and not as 0.
  EXPECT_TRUE(j["skills"][34]["category"].is_null());
  EXPECT_EQ(j["categories"][6]["subtracted"], nlohmann::json({"SIZ", "POW"}));
  EXPECT_EQ(j["weapons"]["attackCategory"], 5);
  EXPECT_EQ(j["damageBonus"]["oneMoreD6Every"], 16);
  // The last step has no upper end, so its "to" is null; a reader must not take it for a number.
  EXPECT_EQ(j["strikeRankSteps"].back()["to"], nullptr);
  int next = 1;
  // The same chain as for the d20 ranges, here over 1 to 100, so it must end at 101.
  for (const auto& row : j["chaos"]) {
    EXPECT_EQ(row["from"], next);
    next = row["to"].get<int>() + 1;
  }
  EXPECT_EQ(next, 101);

  const auto skills =
      nlohmann::json::parse(runBestiaron({"tables", "skills", "--format", "json"}).out);
  EXPECT_FALSE(skills.contains("bodyTypes"));
  EXPECT_FALSE(skills.contains("chaos"));
  EXPECT_TRUE(skills.contains("categories"));
}

// Runs a shell command line in `dir`; its exit status.
int runShell(const std::string& command, const std::filesystem::path& dir) {
  // The braces put the whole command under one redirection, even a chain of &&, and the semicolon
  // before the closing brace is required by the shell. If cd fails, the command does not run at
  // all.
  const std::string line = "cd '" + dir.string() + "' && { " + command + "; } >/dev/null 2>&1";
  // This is the wait status from std::system, not the plain exit code: on Linux an exit code of 1
  // comes back as 256. Compare it with 0 only, and test for any other code inside the shell line.
  return std::system(line.c_str());
}

// GoogleTest builds a new fixture object for each test, so every test starts with a directory of
// its own.
class ConvertCommandsTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return dir_.file(name).string(); }
  testing::TempDir dir_;
};

TEST_F(ConvertCommandsTest, EncodeWritesTheFileAndSaysWhat) {
  const std::string source = cleanSource("霧喰いトカゲ") + "\n" + cleanSource("二");
  writeBytes(dir_.file("mine.txt"), source);
  // The command runs inside the directory with bare file names, which is why the expected messages
  // hold no path.
  auto r = runBestiaron({"encode", "mine.txt", "ZX_1.ZXM"}, dir_.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string file = readFile(dir_.file("ZX_1.ZXM"));
  // Compared inside EXPECT_TRUE, so a mismatch does not pour the file's Shift-JIS bytes into the
  // test log.
  EXPECT_TRUE(file == encodeCreatureSource(source));
  EXPECT_EQ(r.out, "wrote ZX_1.ZXM: 2 creatures, " + std::to_string(file.size()) +
                       " bytes (Shift-JIS, CR LF)\n");
  EXPECT_EQ(r.err, "");
  // The whole directory is listed, so a leftover temporary file would fail here. Capitals sort
  // before small letters, hence ZX_1.ZXM first.
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"ZX_1.ZXM", "mine.txt"}));

  // Never over a file without --force; with it, replaced whole.
  writeBytes(dir_.file("mine.txt"), cleanSource("三"));
  r = runBestiaron({"encode", "mine.txt", "ZX_1.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("exists already and was left as it is (--force replaces it)"));
  EXPECT_TRUE(readFile(dir_.file("ZX_1.ZXM")) == file);
  r = runBestiaron({"encode", "--force", "mine.txt", "ZX_1.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr(": 1 creature, "));
  EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"ZX_1.ZXM", "mine.txt"}));
}

TEST_F(ConvertCommandsTest, EncodeRefusesNamingLineColumnAndCharacterAndWritesNothing) {
  // The column counts characters, not bytes: 波 takes three bytes in UTF-8, yet the wave dash after
  // it is at column 2.
  writeBytes(dir_.file("mine.txt"), "nam:\n波〜\n");
  auto r = runBestiaron({"encode", "mine.txt", "out.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "mine.txt:2:2: \"〜\" (U+301C) has no Shift-JIS (CP932) form: write \"～\" instead; "
            "nothing was written\n");
  // Not even an empty out.ZXM may be left behind by a refused encode.
  EXPECT_EQ(namesIn(dir_.path()), std::vector<std::string>{"mine.txt"});

  r = runBestiaron({"encode", "none.txt", "out.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("none.txt: ファイルが見つかりません(ERR=53)"));
  // Wrong usage gives status 2: too few names, none, too many, and an option that decode does not
  // take. Status 1 is kept for commands that are well formed but fail.
  for (std::vector<std::string> args : {std::vector<std::string>{"encode", "mine.txt"},
                                        {"decode"},
                                        {"encode", "a", "b", "c"},
                                        {"decode", "--replace", "a", "b"}})
    EXPECT_EQ(runBestiaron(args, dir_.path()).status, 2) << args.back();
}

// encode checks what it would write as `check` does: a fault refuses the
// file (an old one stays as it was), warnings are told and the file written.
TEST_F(ConvertCommandsTest, EncodeRefusesAFileThatWouldNotLoad) {
  // Starts from a record that is otherwise clean, so the body type is the one thing that can be at
  // fault.
  auto withBody = [](const char* body) {
    auto record = sampleRecord("獣");
    setValues(record, "mov:", {"3,6"});
    setValues(record, "typ:", {std::string(body) + ",0"});
    std::string text;
    for (const auto& line : record) text += line + "\n";
    return text;
  };
  std::string hundred;
  // Each record is followed by a blank line. Further down, rfind("nam:") finds the start of the
  // last record, and cutting there leaves 99, the most a file may hold.
  for (int i = 0; i < 100; ++i) hundred += cleanSource("獣" + std::to_string(i)) + "\n";
  struct Case {
    const char* mistake;
    std::string source;
    std::vector<std::string> says;
  };
  // A case lists pieces of the message rather than all of it. One mistake can count twice: "nam:
  // 名前" is both a bad key line and the reason why the file holds no creature.
  const Case cases[] = {
      {"a body type of 28",
       withBody("28"),
       {"mine.txt:14: このクリーチャーファイルは異常です。 [獣]", "body type",
        "mine.txt: 1 fault, as `check` finds them: the file would not load as written, so "
        "nothing was written\n"}},
      {"\"nam: 名前\" on one line",
       "nam: 名前\n",
       {"mine.txt:1: the line \"nam: 名前\" is not the key line \"nam:\"",
        "mine.txt: no \"nam:\" line: the file holds no creature", "2 faults"}},
      {"a \"nam:\" line without a name", cleanSource("一") + "nam:\n", {"(ERR=62)", "1 fault"}},
      {"more than 99 creatures",
       hundred,
       {"mine.txt: 100 creatures, more than the 99 a creature file holds; nothing was written"}},
  };
  // The contents need not be a creature file; they only have to be recognisable if encode touches
  // them.
  writeBytes(dir_.file("ZX_1.ZXM"), "old");
  for (const Case& c : cases) {
    writeBytes(dir_.file("mine.txt"), c.source);
    for (const char* to : {"new.ZXM", "ZX_1.ZXM"}) {
      // --force is given so that the refusal can only come from the fault in the source, not from
      // ZX_1.ZXM being there already.
      const auto r = runBestiaron({"encode", "--force", "mine.txt", to}, dir_.path());
      EXPECT_EQ(r.status, 1) << c.mistake;
      EXPECT_EQ(r.out, "") << c.mistake;
      for (const std::string& s : c.says) EXPECT_THAT(r.err, HasSubstr(s)) << c.mistake;
    }
    EXPECT_EQ(namesIn(dir_.path()), (std::vector<std::string>{"ZX_1.ZXM", "mine.txt"}))
        << c.mistake;
    EXPECT_EQ(readFile(dir_.file("ZX_1.ZXM")), "old") << c.mistake;
  }
  // 99 are taken; a warning is told, and the file written.
  writeBytes(dir_.file("mine.txt"), hundred.substr(0, hundred.rfind("nam:")));
  auto r = runBestiaron({"encode", "mine.txt", "new.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, StartsWith("wrote new.ZXM: 99 creatures, "));
  auto record = sampleRecord("獣");
  setValues(record, "mov:", {"3,6"});
  // "1d6+" has a plus with nothing after it, which is a warning and not a fault, so encode still
  // writes the file.
  setValues(record, "ar2:", {"爪,1d6+,40,25,10,2", "a,-,1,1,1,1"});
  std::string warned;
  for (const auto& line : record) warned += line + "\n";
  writeBytes(dir_.file("mine.txt"), warned);
  r = runBestiaron({"encode", "mine.txt", "warned.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.err,
              StartsWith("mine.txt:22: warning: the damage of weapon 1 of 2 reads \"1d6+\""));
  EXPECT_THAT(r.out, HasSubstr(" (Shift-JIS, CR LF); 1 warning of check's\n"));
  // The warning changes nothing in the output: the doubtful damage is written as it stands in the
  // source.
  EXPECT_TRUE(readFile(dir_.file("warned.ZXM")) == encodeCreatureSource(warned));
}

// The source `new` prints encodes as it is into a file that checks clean
// and rolls, for every body type, with that body's hit locations.
TEST_F(ConvertCommandsTest, NewPrintsASourceThatEncodesChecksCleanAndRollsForEveryBody) {
  const BuiltInTables tables = loadBuiltInTables();
  for (int body = 1; body <= kBodyTypes; ++body) {
    const std::string b = std::to_string(body);
    // Body 1 is asked for without --body, which also shows that it is the default.
    auto r = runBestiaron(body == 1 ? std::vector<std::string>{"new"}
                                    : std::vector<std::string>{"new", "--body", b});
    ASSERT_EQ(r.status, 0) << b << ": " << r.err;
    EXPECT_THAT(r.out, HasSubstr("\ntyp:\n" + b + ",0\nap1:\n" +
                                 std::to_string(tables.rowCount(body)) + "\n"));
    EXPECT_THAT(r.out, HasSubstr("# ap1: 部位の数。身体 " + b + " は "));
    writeBytes(dir_.file("new.txt"), r.out);
    // From the second body on, ZX_1.ZXM is there from the round before, so --force is needed.
    r = runBestiaron({"encode", "--force", "new.txt", "ZX_1.ZXM"}, dir_.path());
    ASSERT_EQ(r.status, 0) << b << ": " << r.err;
    EXPECT_EQ(r.err, "") << b;
    r = runBestiaron({"check", "ZX_1.ZXM"}, dir_.path());
    EXPECT_EQ(r.out, "1 file, 1 creature: no faults, no warnings\n") << b;
    // The data directory is the test's own, so the creature rolled is the one just encoded; the
    // fixed seed makes a failure repeatable.
    r = runBestiaron({"roll", "1", "1", "--data-dir", ".", "--seed", "1", "--format", "json"},
                     dir_.path());
    ASSERT_EQ(r.status, 0) << b << ": " << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["hitLocations"].size(), static_cast<std::size_t>(tables.rowCount(body))) << b;
    EXPECT_EQ(j["weapons"].size(), 2u) << b;
    EXPECT_EQ(j["skills"].size(), 3u) << b;
  }
  // 0 and 28 lie just outside the valid 1 to 27, and "x" is no number.
  for (const char* body : {"0", "28", "x"})
    EXPECT_EQ(runBestiaron({"new", "--body", body}).status, 2) << body;
}

TEST_F(ConvertCommandsTest, DecodeThenEncodeGivesBackTheFile) {
  const std::filesystem::path bundled = std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";
  for (const char* name : {"ZX_1.ZXM", "ZX_2.ZXM", "ZX_3.ZXM"}) {
    const std::string original = (bundled / name).string();
    // source.txt is left from the file before, hence --force; here it stands after the names,
    // where the earlier tests put it before them.
    auto r = runBestiaron({"decode", original, "source.txt", "--force"}, dir_.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THAT(r.out, StartsWith("wrote source.txt: 90 creatures, "));
    EXPECT_THAT(r.out, HasSubstr(" (UTF-8, LF)\n"));
    r = runBestiaron({"encode", "source.txt", "back.ZXM", "--force"}, dir_.path());
    ASSERT_EQ(r.status, 0) << r.err;
    // The round trip must match byte for byte, so decode may not drop or normalise anything that
    // encode cannot restore.
    EXPECT_TRUE(readFile(dir_.file("back.ZXM")) == readFile(original)) << name;
  }
  // Bytes without a character are counted in what decode says.
  writeBytes(dir_.file("odd.ZXM"), "nam:\r\n\x80\r\n");
  auto r = runBestiaron({"decode", "odd.ZXM", "odd.txt"}, dir_.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The CRs are gone and the brackets take three bytes each in UTF-8: 5 for "nam:" with its LF,
  // and 3 + 2 + 3 + 1 for the escape line, 14 in all.
  EXPECT_EQ(r.out,
            "wrote odd.txt: 1 creature, 2 lines, 14 bytes (UTF-8, LF); 1 escape ⟦…⟧ for bytes "
            "without a character of their own\n");
  EXPECT_EQ(readFile(dir_.file("odd.txt")), "nam:\n⟦80⟧\n");
}

// A report lost on a full disk is a failure, told on standard error.
TEST_F(ConvertCommandsTest, OutputThatCannotBeWrittenIsAFailure) {
  writeBytes(dir_.file("mine.txt"), cleanSource("一"));
  const std::string program = BESTIARON_EXE;
  // The order matters: encode creates the ZX_1.ZXM that check and decode read, so it must have
  // written the file although its report was lost.
  for (const std::string args :
       {"tables", "encode mine.txt ZX_1.ZXM", "check ZX_1.ZXM", "decode ZX_1.ZXM back.txt"}) {
    // Each write to /dev/full fails as on a full disk. The inner redirections win over those
    // runShell adds, and the closing test turns the expected exit code 1 into the 0 that is
    // checked below.
    const int status =
        runShell("'" + program + "' " + args + " >/dev/full 2>err.txt; test $? -eq 1", dir_.path());
    EXPECT_EQ(status, 0) << args;
    EXPECT_THAT(readFile(dir_.file("err.txt")),
                HasSubstr(": could not write the output: No space left on device"))
        << args;
  }
}

class CheckCommandTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

TEST_F(CheckCommandTest, OneLineCountsAndWarningsAloneLeaveExitStatusZero) {
  // The two records are joined without a blank line between them, and still count as two
  // creatures.
  writeBytes(dir_.file("good.ZXM"), encodeCreatureSource(cleanSource("一") + cleanSource("二")));
  auto r = runBestiaron({"check", "good.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1 file, 2 creatures: no faults, no warnings\n");

  writeBytes(dir_.file("warned.ZXM"), encodeCreatureSource(cleanSource("")));
  // A file with nothing to report gets no line of its own but is counted in the totals: 2 + 1 = 3
  // creatures.
  r = runBestiaron({"check", "good.ZXM", "warned.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "warned.ZXM:2: warning: creature 1 has an empty name: the interactive list ends its "
            "page there, so it cannot be chosen in the list (list and roll still reach them by "
            "ID)\n2 files, 3 creatures: no faults, 1 warning\n");

  // The missing file counts as a file and as a fault but adds no creatures, and the good one is
  // still checked.
  r = runBestiaron({"check", "good.ZXM", "none.ZXM"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("none.ZXM: ファイルが見つかりません(ERR=53) (no such file)\n"
                               "2 files, 2 creatures: 1 fault, no warnings\n"));
}

// The commands check gives for a file in the wrong form mend it when run as
// they are written.
TEST_F(CheckCommandTest, TheCommandForAFileInTheWrongFormMendsIt) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* command;
  };
  const std::string source = cleanSource("ゴブリン");
  std::string crLfSource;
  // linesOf has taken the LF off, so the full CR LF is put back.
  for (const std::string& line : linesOf(source)) crLfSource += line + "\r\n";
  std::string lfShiftJis = encodeCreatureSource(source);
  // Taking out the CR bytes changes line ends only, since the second byte of a Shift-JIS pair is
  // never below 0x40.
  lfShiftJis.erase(std::remove(lfShiftJis.begin(), lfShiftJis.end(), '\r'), lfShiftJis.end());
  // The UTF-8 forms only need renaming before they are encoded, while the Shift-JIS one must first
  // be converted to UTF-8.
  const Case cases[] = {
      {"UTF-8, LF", source, "mv ZX_1.ZXM ZX_1.txt && "},
      {"UTF-8 with a byte order mark, CR LF", "\xEF\xBB\xBF" + crLfSource,
       "mv ZX_1.ZXM ZX_1.txt && "},
      {"Shift-JIS, LF", lfShiftJis, "iconv -f CP932 -t UTF-8 ZX_1.ZXM > ZX_1.txt && "},
  };
  for (const Case& c : cases) {
    // The command run for the case before leaves ZX_1.txt behind; if it stayed, check would
    // propose another name and the expected start would not match.
    std::filesystem::remove(dir_.file("ZX_1.txt"));
    writeBytes(dir_.file("ZX_1.ZXM"), c.bytes);
    auto r = runBestiaron({"check", "ZX_1.ZXM"}, dir_.path());
    EXPECT_EQ(r.status, 1) << c.name;
    const auto at = r.out.find("(to mend it, run: ");
    ASSERT_NE(at, std::string::npos) << c.name << ": " << r.out;
    // 18 is the length of "(to mend it, run: ". The command ends at the first closing bracket that
    // is followed by a line end, so a bracket inside it does not cut it short.
    const std::string command = r.out.substr(at + 18, r.out.find(")\n", at) - at - 18);
    EXPECT_THAT(command, StartsWith(c.command)) << c.name;
    ASSERT_EQ(runShell(command, dir_.path()), 0) << c.name << ": " << command;
    r = runBestiaron({"check", "ZX_1.ZXM"}, dir_.path());
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.out;
    // All three forms must end as the same bytes, with the byte order mark gone and CR LF
    // restored.
    EXPECT_TRUE(readFile(dir_.file("ZX_1.ZXM")) == encodeCreatureSource(source)) << c.name;
  }
  // A source name that is taken is not overwritten: the command takes another.
  writeBytes(dir_.file("ZX_1.ZXM"), source);
  writeBytes(dir_.file("ZX_1.txt"), "mine");
  // Here only the text of the command is looked at; it is not run.
  const auto r = runBestiaron({"check", "ZX_1.ZXM"}, dir_.path());
  EXPECT_THAT(r.out, HasSubstr("mv ZX_1.ZXM ZX_1-2.txt && "));
}

}  // namespace
}  // namespace bestiaron
