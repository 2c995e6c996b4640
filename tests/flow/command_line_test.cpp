// The command line through the real executable: every number decimal, the
// interactive program's options refused before a command, and a --help of
// every command that fits 80 columns with placeholders that say what goes
// there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/creature_fixture.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::runBestiaron;
using testing::sampleRecord;
using testing::sjisLines;
using Args = std::vector<std::string>;

// Each test gets a fresh temporary folder holding one creature file, so runs share no data. roll()
// starts the real executable on that folder and lines() turns its output into JSON objects to
// compare. Tests that need another command, or options in an unusual place, call runBestiaron
// themselves and pass the folder by hand.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> records;
    // Twelve records, so that IDs 8, 9 and 10 all exist: "010" misread as octal would still roll
    // creature 8, and the test sees a wrong id rather than a failed run.
    for (int i = 1; i <= 12; ++i) {
      const auto record = sampleRecord("獣" + std::to_string(i));
      records.insert(records.end(), record.begin(), record.end());
    }
    testing::writeBytes(dir_.file("ZX_1.ZXM"), sjisLines(records));
  }
  testing::RunResult roll(Args args) {
    // The command has to come first, because --data-dir in front of it is refused. A case's own
    // arguments end up between these and --format, so {"1", "09"} runs as roll --data-dir DIR 1 09
    // --format json.
    args.insert(args.begin(), {"roll", "--data-dir", dir_.path().string()});
    args.insert(args.end(), {"--format", "json"});
    return runBestiaron(args);
  }
  // One JSON object per output line. A line that is not JSON makes parse throw, which fails the
  // test; empty output gives an empty vector.
  static std::vector<nlohmann::json> lines(const std::string& out) {
    std::vector<nlohmann::json> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) result.push_back(nlohmann::json::parse(line));
    return result;
  }
  testing::TempDir dir_;
};

TEST_F(CommandLineTest, NumbersAreDecimalWithLeadingZerosMeaningNothing) {
  struct Case {
    Args args;
    // The largest seed, 4294967295, does not fit an int, so a case writes it as -1 and the
    // comparison below turns it back.
    int id, seed;
    std::size_t count;
  };
  const Case cases[] = {
      {{"1", "010", "--seed", "1"}, 10, 1, 1},  // not 8, as octal
      {{"1", "09", "--seed", "1"}, 9, 1, 1},    // not out of range
      {{"01", "1", "--seed", "010"}, 1, 10, 1},
      {{"1", "1", "--seed", "00", "--count", "010"}, 1, 0, 10},
      {{"1", "1", "--seed", "0004294967295", "--skip", "007"}, 1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto r = roll(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto all = lines(r.out);
    // An assertion rather than an expectation, since all[0] below must exist.
    ASSERT_EQ(all.size(), c.count);
    EXPECT_EQ(all[0]["id"], c.id);
    EXPECT_EQ(all[0]["seed"].get<std::int64_t>(), c.seed < 0 ? 4294967295 : c.seed);
  }
  // With the seed fixed, the two runs differ only in how the skip is spelled, so their output must
  // match byte for byte.
  const auto skipped = roll({"1", "1", "--seed", "1", "--skip", "07"});
  EXPECT_EQ(skipped.out, roll({"1", "1", "--seed", "1", "--skip", "7"}).out);
  EXPECT_EQ(runBestiaron({"list", "0001", "--data-dir", dir_.path().string()}).status, 0);
}

TEST_F(CommandLineTest, AnythingButDecimalDigitsIsAUsageErrorThatSaysWhatWasExpected) {
  struct Case {
    Args args;
    // Only a part of the message, so a case can give as much of it as matters to it.
    std::string err;
  };
  const std::string digits = " in decimal digits, not ";
  // Two kinds of refusal. A word that is not a number gets "expected a whole number"; a number
  // outside the range gets "is not in", echoed as typed, so "0100" is 100 and stays "0100" in the
  // message. "-1" counts as a number out of range while "-" alone is no number, and a value too
  // long for 64 bits must still be reported as out of range. The escape byte must come back
  // spelled out as \x1B, not raw.
  const Case cases[] = {
      {{"1", "0x10"}, "ID: expected a whole number from 1 to 99" + digits + "\"0x10\""},
      {{"1", "abc"}, "ID: expected a whole number from 1 to 99" + digits + "\"abc\""},
      {{"1", "1", "--seed", "1e3"}, "--seed: expected a whole number from 0 to 4294967295"},
      {{"1", "1", "--seed", " 5"}, "--seed: expected a whole number"},
      {{"1", "1", "--seed", ""}, "--seed: expected a whole number"},
      {{"1", "1", "--count", "1.5"}, "--count: expected a whole number from 1 to 2147483647"},
      {{"1", "1", "--skip", "-"}, "--skip: expected a whole number from 0 to 10000000000"},
      {{"1", "1", "--seed", "\x1b[2J"}, "not \"\\x1B[2J\""},
      {{"4", "1"}, "CATEGORY: 4 is not in 1 to 3"},
      {{"1", "0100"}, "ID: 0100 is not in 1 to 99"},
      {{"1", "1", "--seed", "4294967296"}, "--seed: 4294967296 is not in 0 to 4294967295"},
      {{"1", "1", "--seed", "-1"}, "--seed: -1 is not in 0 to 4294967295"},
      {{"1", "1", "--seed", "99999999999999999999999"}, "is not in 0 to 4294967295"},
      {{"1", "1", "--count", "0"}, "--count: 0 is not in 1 to 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto r = roll(c.args);
    EXPECT_EQ(r.status, 2);
    // Nothing may reach standard output on a refusal; the message goes to standard error.
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
  // The interactive program reads its seed the same way, before it looks
  // for a terminal.
  auto r = runBestiaron({"--seed", "0x10"});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.err, HasSubstr("--seed: expected a whole number from 0 to 4294967295"));
  r = runBestiaron({"--seed", "09"});
  EXPECT_EQ(r.status, 2);
  // Both runs end with status 2, so only the message shows how far each got: "09" passed as a seed
  // and the run stopped at the terminal check.
  EXPECT_THAT(r.err, HasSubstr("must be a terminal"));
}

TEST_F(CommandLineTest, TheInteractiveProgramsOptionsBeforeACommandAreRefused) {
  const std::string d = dir_.path().string();
  struct Case {
    Args args;
    std::string err;
  };
  // The first two commands take the option themselves, so the message shows where to put it, value
  // included. The last two do not take it at all, so the message says that instead.
  const Case cases[] = {
      {{"--seed", "5", "roll", "1", "1", "--data-dir", d},
       "bestiaron: --seed 5 goes after the command: bestiaron roll ... --seed 5\n"},
      {{"--data-dir", d, "list", "1"},
       "bestiaron: --data-dir " + d + " goes after the command: bestiaron list ... --data-dir " +
           d + "\n"},
      {{"--color", "16", "list", "1", "--data-dir", d},
       "bestiaron: list does not take --color, an option of the interactive program (bestiaron "
       "without a command)\n"},
      {{"--save-dir", d, "check", "--data-dir", d}, "bestiaron: check does not take --save-dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto r = runBestiaron(c.args, dir_.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
  // After the command they are its own.
  const auto r = runBestiaron({"roll", "1", "1", "--seed", "5", "--data-dir", d});
  EXPECT_EQ(r.status, 0) << r.err;
}

// The columns a line takes, as the C library counts them in UTF-8.
std::size_t columns(const std::string& line) {
  // A zeroed state is the initial one, so each line is decoded afresh. The caller must have set a
  // UTF-8 LC_CTYPE first, as mbrtowc and wcwidth both depend on it.
  std::mbstate_t state{};
  std::size_t width = 0;
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end) {
    wchar_t c = 0;
    const std::size_t n = std::mbrtowc(&c, p, static_cast<std::size_t>(end - p), &state);
    // mbrtowc reports invalid and incomplete sequences as (size_t)-1 and -2, both larger than what
    // is left of the line. Zero means a NUL byte, which would otherwise leave p standing still.
    // The 1000 is simply far past the 80-column limit.
    if (n == 0 || n > static_cast<std::size_t>(end - p)) return 1000;  // broken UTF-8
    const int w = ::wcwidth(c);
    // wcwidth gives 2 for a wide character such as a kanji and a negative value for an unprintable
    // one, which must fail the limit too.
    width += w < 0 ? 1000 : static_cast<std::size_t>(w);
    p += n;
  }
  return width;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The commands the main help lists.
std::vector<std::string> commandsIn(const std::string& help) {
  std::vector<std::string> out;
  bool inList = false;
  // Exactly two blanks before the name: the deeper-indented continuation lines of a description do
  // not match.
  const std::regex entry("^  ([a-z][a-z-]*)( .*)?$");
  for (const std::string& line : linesOf(help)) {
    if (line == "Subcommands:") inList = true;
    std::smatch m;
    if (inList && std::regex_match(line, m, entry)) out.push_back(m[1]);
    // The first empty line ends the list, so option lines or later sections are not taken for
    // commands.
    if (inList && line.empty()) inList = false;
  }
  return out;
}

// Every option line's placeholder ("--data-dir DIR" gives DIR).
std::vector<std::string> placeholdersIn(const std::string& help) {
  std::vector<std::string> out;
  // The placeholder must follow the option's name after a single blank. A flag whose description
  // is set off by several blanks has none and is skipped.
  const std::regex option("^  (-[A-Za-z],)?--[a-z][a-z-]* (\\S+).*$");
  for (const std::string& line : linesOf(help)) {
    std::smatch m;
    if (std::regex_match(line, m, option)) out.push_back(m[2]);
  }
  return out;
}

TEST(CommandLineHelp, EveryHelpFitsEightyColumnsAndNamesItsPlaceholders) {
  // A program starts in the "C" locale, where columns() could not decode the Japanese text;
  // setlocale returns null if the system lacks this one.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const auto main = runBestiaron({"--help"});
  ASSERT_EQ(main.status, 0) << main.err;
  const std::vector<std::string> commands = commandsIn(main.out);
  // At least the commands there were when this was written; new ones are
  // found in the list.
  for (const char* known : {"list", "check", "roll", "stats", "tables", "encode", "decode"})
    EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end()) << known;
  // CLI11's names of the types it converts to: a placeholder left to it.
  const std::set<std::string> defaults = {"TEXT",    "INT",  "UINT",    "FLOAT",
                                          "BOOLEAN", "CHAR", "COMPLEX", "ENUM"};
  std::vector<Args> helps = {{"--help"}};
  for (const std::string& c : commands) helps.push_back({c, "--help"});
  for (const Args& args : helps) {
    SCOPED_TRACE(args.front());
    // The main help was already fetched to find the commands, so it is not run again.
    const auto r = args.size() == 1 ? main : runBestiaron(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Without this, an empty help would pass, as the loops below would have nothing to check.
    ASSERT_NE(r.out, "");
    for (const std::string& line : linesOf(r.out)) {
      EXPECT_LE(columns(line), 80u) << "\"" << line << "\"";
      // CLI11's count of a positional's words, "CREATURE(1x)".
      if (line.rfind("Usage:", 0) == 0) {
        EXPECT_FALSE(std::regex_search(line, std::regex("\\([0-9]+x\\)"))) << line;
      }
    }
    const std::vector<std::string> placeholders = placeholdersIn(r.out);
    for (const std::string& p : placeholders) {
      EXPECT_EQ(defaults.count(p), 0u) << p;
      EXPECT_EQ(p.find(':'), std::string::npos) << p;  // a validator's own note
    }
  }
}

// The seed is told alike by the interactive program and by roll.
TEST(CommandLineHelp, TheSeedIsDescribedAlikeEverywhere) {
  // Takes the --seed line and the deeper-indented lines after it, up to the first line indented by
  // less than three blanks. Line ends are kept, so a phrase looked for below has to stand on one
  // line of the help. Without a --seed entry the result is empty and the expectations fail.
  auto seedEntry = [](const std::string& help) {
    std::string entry;
    bool in = false;
    for (const std::string& line : linesOf(help)) {
      // The blank after the name keeps a longer option that begins the same way from matching.
      if (line.rfind("  --seed ", 0) == 0)
        in = true;
      else if (in && line.rfind("   ", 0) != 0)
        break;
      if (in) entry += line + "\n";
    }
    return entry;
  };
  const std::string main = seedEntry(runBestiaron({"--help"}).out);
  EXPECT_THAT(main, HasSubstr("--seed N "));
  EXPECT_THAT(main, HasSubstr("0 to 4294967295"));
  // roll takes a fresh seed of the random source where the interactive
  // program takes the time of day's.
  EXPECT_THAT(main, HasSubstr("time of day"));
  // Same wording for the placeholder and the range as in the main help; only the source of a
  // default seed differs.
  const std::string roll = seedEntry(runBestiaron({"roll", "--help"}).out);
  EXPECT_THAT(roll, HasSubstr("--seed N "));
  EXPECT_THAT(roll, HasSubstr("0 to 4294967295"));
  EXPECT_THAT(roll, HasSubstr("random source"));
}

}  // namespace
}  // namespace bestiaron
