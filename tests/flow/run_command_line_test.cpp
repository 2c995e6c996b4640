// runCommandLine on streams of the caller's, as a server running commands
// in its own process calls it: the same bytes and exit status as the
// executable, run after run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "flow/commands/commands.h"
#include "support/bundled_creatures.h"
#include "support/creature_fixture.h"

namespace bestiaron {
namespace {

using Args = std::vector<std::string>;

testing::RunResult runInProcess(const Args& args) {
  std::ostringstream out, err;
  testing::RunResult r;
  r.status = runCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

TEST(RunCommandLine, RunTwiceInOneProcessGivesTheExecutablesBytes) {
  const std::string data = testing::bundledDataDir().string();
  const Args cases[] = {
      {"roll", "1:1", "2:3x2", "--format", "json", "--seed", "7", "--data-dir", data},
      {"roll", "1", "2", "--seed", "11", "--explain", "--data-dir", data},
      {"roll", "1:1", "--count", "3", "--format", "csv", "--chaos", "off", "--seed", "1",
       "--data-dir", data},
      {"stats", "1:2", "--format", "json", "--data-dir", data},
      {"list", "3", "--data-dir", data},
      {"tables", "skills"},
      {"roll", "1:999", "--data-dir", data},              // a usage error
      {"roll", "1:1", "--data-dir", "/nonexistent/dir"},  // a missing file
      {"roll", "1:1", "--format", "yaml"},                // refused by the parser
      {"stats", "--help"},
      {"--version"},
  };
  for (const Args& args : cases) {
    std::string line;
    for (const std::string& word : args) line += word + " ";
    SCOPED_TRACE(line);
    const testing::RunResult executable = testing::runBestiaron(args);
    for (int run = 0; run < 2; ++run) {
      const testing::RunResult inProcess = runInProcess(args);
      EXPECT_EQ(inProcess.status, executable.status);
      EXPECT_EQ(inProcess.out, executable.out);
      EXPECT_EQ(inProcess.err, executable.err);
    }
  }
}

// A line that names one command is parsed with only that command built; it
// must be answered as with every command built: help texts, usage errors,
// the options of the interactive program, another command's option, a
// second command's name.
TEST(RunCommandLine, OneCommandBuiltAnswersAsEveryCommandBuilt) {
  const std::string data = testing::bundledDataDir().string();
  const std::string store =
      (std::filesystem::path(::testing::TempDir()) / "one-command-built.db").string();
  const Args cases[] = {
      {"roll", "1:1", "--seed", "3", "--format", "table", "--data-dir", data},
      {"roll", "--help"},
      {"roll", "1:1", "--save-dir", "x"},           // an option of the interactive program
      {"roll", "1:1", "--color", "none"},           // and another
      {"roll", "1:1", "--listen", "127.0.0.1"},     // an option of serve
      {"roll", "1:1", "--seed"},                    // a value missing
      {"roll", "1:1", "list", "--data-dir", data},  // a second command's name
      {"roll", "--version"},
      {"list", "--help"},
      {"list", "1", "2", "--data-dir", data},
      {"find", "狼", "--data-dir", data},
      {"find"},
      {"check", "--help"},
      {"stats", "1:2", "--data-dir", data},
      {"stats", "1:2", "--format", "html"},
      {"tables", "chaos"},
      {"tables", "nothing"},
      {"encode", "--help"},
      {"decode"},
      {"new", "--body", "99"},
      {"serve", "--help"},
      {"serve", "--port", "x"},
      {"keep", "--help"},
      {"keep", "1:1", "--explain", "--store", store},
      {"encounters", "--store", store},
      {"show", "--store", store},
      {"track", "x", "damage", "--store", store},
      {"track", "--help"},
      {"import", "--help"},
      {"forget", "nothing", "--store", store},
      {"--help"},
      {"--version"},
      {"--version", "--help"},
      {"--seed", "5", "roll", "1:1"},
      {"rol", "1:1"},
  };
  for (const Args& args : cases) {
    std::string line;
    for (const std::string& word : args) line += word + " ";
    SCOPED_TRACE(line);
    std::ostringstream everyOut, everyErr;
    const int every = runCommandLineWithEveryCommand(args, everyOut, everyErr);
    const testing::RunResult one = runInProcess(args);
    EXPECT_EQ(one.status, every);
    EXPECT_EQ(one.out, everyOut.str());
    EXPECT_EQ(one.err, everyErr.str());
  }
}

TEST(RunCommandLine, LostOutputIsToldOnceWithStatus1) {
  std::ostringstream out, err;
  out.setstate(std::ios::badbit);
  EXPECT_EQ(runCommandLine({"tables", "chaos"}, out, err), kExitBadFile);
  EXPECT_EQ(err.str(), "tables: could not write the output\n");
}

}  // namespace
}  // namespace bestiaron
