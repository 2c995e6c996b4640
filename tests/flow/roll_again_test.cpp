// The saved sheet's "roll again" command runs as printed from any folder: a
// POSIX shell reads every word back exactly, the program is named as the
// PATH finds it or by its absolute path, and a real session's saved command,
// run by the shell from another folder, prints the saved sheet byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flow/creature_fixtures.h"
#include "flow/session/saved_sheet.h"
#include "library/creature_file_bytes.h"
#include "support/files.h"
#include "support/pty_program.h"
#include "text/utf8.h"

namespace bestiaron {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

struct ShellRun {
  int status = -1;
  std::string out;
};

// `command` run by /bin/sh in folder `cwd`.
ShellRun shell(const std::string& command, const fs::path& cwd) {
  ShellRun run;
  FILE* f = ::popen(("cd " + shellWord(cwd.string()) + " && " + command).c_str(), "r");
  if (f == nullptr) return run;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) run.out.append(buffer.data(), n);
  const int status = ::pclose(f);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// What may reach a terminal: UTF-8 without control characters (C0, DEL, C1)
// but line feeds and form feeds.
bool showable(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const long cp = utf8::decode(text, i);
    if (cp < 0 || (cp < 0x20 && cp != '\n' && cp != '\f') || cp == 0x7F ||
        (cp >= 0x80 && cp < 0xA0))
      return false;
  }
  return true;
}

TEST(ShellWord, TheShellReadsEveryWordBackExactly) {
  const std::vector<std::string> words = {"plain/path-1.2",
                                          "two words",
                                          "it's",
                                          "\"double\"",
                                          "back\\slash",
                                          "$HOME",
                                          "`date`",
                                          "$(date)",
                                          "*",
                                          "~",
                                          "a;b&c|d",
                                          "tab\there",
                                          "line\nend",
                                          "\xff\xfe\x80 bytes",
                                          "日本語",
                                          "-n",
                                          "",
                                          "'",
                                          "''",
                                          "=x",
                                          "\x1b]0;title\x07",
                                          "\x1b[2J\x1b]52;c;eA==\x07",
                                          "csi \xc2\x9b 1m",
                                          "%d %s \\n",
                                          "a\nb\n\nc",
                                          "\x01\n",
                                          "ends\n\n",
                                          "\n",
                                          "\xff\n\xfe"};
  for (const auto& word : words) {
    SCOPED_TRACE(word);
    const std::string quoted = shellWord(word);
    const auto run = shell("printf '%s|' " + quoted, "/");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, word + "|");
    // Written into a file a user shows, the word is text: a line feed only
    // where the word ends with one.
    EXPECT_TRUE(showable(quoted)) << quoted;
    if (word.empty() || word.back() != '\n') {
      EXPECT_EQ(quoted.find('\n'), std::string::npos) << quoted;
    }
  }
}

// Folders under one temporary root, each holding (or not) a "bestiaron".
class ProgramCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"bin", "other", "empty", "folder", "plain", "link", "my bin"})
      fs::create_directories(root_.file(dir));
    executable_ = root_.file("bin") / "bestiaron";
    makeProgram(executable_);
    makeProgram(root_.file("other") / "bestiaron");
    fs::create_directory(root_.file("folder") / "bestiaron");  // not a program
    std::ofstream(root_.file("plain") / "bestiaron") << "not executable";
    fs::create_symlink(executable_, root_.file("link") / "bestiaron");
    makeProgram(root_.file("my bin") / "bestiaron");
  }
  static void makeProgram(const fs::path& file) {
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  std::string dir(const char* name) const { return root_.file(name).string(); }

  TempDir root_;
  fs::path executable_;
};

TEST_F(ProgramCommand, NamesThePathUnlessThePathFindsThisProgramFirst) {
  const std::string self = executable_.string();
  struct Case {
    std::string searchPath;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {dir("bin"), "bestiaron"},
      {dir("empty") + ":" + dir("folder") + ":" + dir("plain") + ":" + dir("bin"), "bestiaron"},
      {dir("link"), "bestiaron"},               // the same file under another name
      {dir("other") + ":" + dir("bin"), self},  // the shell would run the other one
      {dir("empty"), self},                     // not on the PATH
      {"", self},
      {"::" + dir("empty"), self},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.searchPath);
    EXPECT_EQ(programCommand(executable_, c.searchPath), c.expected);
  }
  // A path with a blank is quoted.
  const fs::path spaced = root_.file("my bin") / "bestiaron";
  EXPECT_EQ(programCommand(spaced, dir("empty")), "'" + spaced.string() + "'");
}

TEST_F(ProgramCommand, ARelativeEntryOfThePathNamesThePath) {
  // "bin" finds this program only from the root folder.
  const fs::path before = fs::current_path();
  fs::current_path(root_.path());
  const std::string named = programCommand(executable_, "bin");
  const std::string namedThroughEmpty = programCommand(executable_, ":" + dir("bin"));
  fs::current_path(before);
  EXPECT_EQ(named, executable_.string());
  EXPECT_EQ(namedThroughEmpty, "bestiaron");  // the current folder holds no bestiaron
}

// A real session: the program started with a relative --data-dir whose name
// needs quoting; print/save; then the saved command, run by the shell from
// another folder, prints exactly the saved sheet. The creature's name holds
// an escape sequence; the saved text is UTF-8 without control characters
// whatever the folder's name holds.
struct SessionCase {
  const char* name;
  const char* dataDir;
  bool onPath;        // the program is found as "bestiaron"
  bool chaos = true;  // false: the session runs with --chaos off
};

void PrintTo(const SessionCase& c, std::ostream* out) { *out << c.name; }

class RollAgain : public ::testing::TestWithParam<SessionCase> {};

bool has(const std::string& s, const std::string& t) { return s.find(t) != std::string::npos; }

TEST_P(RollAgain, TheSavedCommandRollsTheSavedSheetFromAnotherFolder) {
  const SessionCase& param = GetParam();
  TempDir session, elsewhere, bin;
  const fs::path data = session.path() / param.dataDir;
  fs::create_directories(data);
  auto creatures = testing::fifteenCreatures();
  creatures[1].name = "沼地の\x1b]0;title\x07大蛙";
  testing::writeCreatureFile(creatureFilePath(data, 1), creatures);
  fs::create_directory(session.file("saved"));

  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  const std::string searchPath = param.onPath ? bin.path().string() + ":" + savedPath : savedPath;
  if (param.onPath) fs::create_symlink(BESTIARON_EXE, bin.file("bestiaron"));
  ::setenv("PATH", searchPath.c_str(), 1);
  std::optional<int> status;
  {
    testing::PtyOptions options;
    options.cwd = session.path().string();
    std::vector<std::string> args = {"--data-dir", param.dataDir, "--save-dir",
                                     "saved",      "--seed",      "4242"};
    if (!param.chaos) args.insert(args.end(), {"--chaos", "off"});
    testing::PtyProgram p(args, options);
    const std::string down = "\x1b[B";
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"", "クリーチャーデータを選んで"},
        {"\r", "ID.  7 :"},
        {down + "\r", "[ret]"},  // creature 2: its one description line
        {"\r", param.chaos ? "混沌の諸相：" : "混沌の諸相：なし"},
        {"\r", "ダイス振り直し"},
        {down + "\r", "保存しました"},  // print/save
        {"\r", "ダイス振り直し"},
        {down + down + "\r", "クリーチャーデータを選んで"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      p.send(steps[i].first);
      ASSERT_TRUE(p.waitForScreenWhere([&](const std::string& s) {
        return has(s, steps[i].second);
      })) << p.screenText();
    }
    p.send("\x1b");
    status = p.waitExit();
  }
  ::setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

  std::string text;
  for (const auto& entry : fs::directory_iterator(session.file("saved")))
    if (entry.path().extension() == ".txt") text = readFile(entry.path());
  EXPECT_TRUE(showable(text)) << text;
  EXPECT_TRUE(has(text, "クリーチャー：沼地の?]0;title?大蛙\n")) << text;
  const std::string marker = "もう一度振るには：";
  const std::size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t from = at + marker.size();
  const std::string command = text.substr(from, text.find('\n', from) - from);
  const std::string program = param.onPath ? "bestiaron " : shellWord(BESTIARON_EXE) + " ";
  EXPECT_EQ(command.substr(0, program.size()), program) << command;
  EXPECT_TRUE(has(command, " --data-dir " + shellWord(fs::canonical(data).string()) + " "))
      << command;
  EXPECT_EQ(has(command, " --chaos off "), !param.chaos) << command;

  const auto again = shell("PATH=" + shellWord(searchPath) + " " + command, elsewhere.path());
  ASSERT_EQ(again.status, 0) << command;
  EXPECT_EQ(again.out, text.substr(text.find("\n\n") + 2));
}

INSTANTIATE_TEST_SUITE_P(Sessions, RollAgain,
                         ::testing::Values(SessionCase{"AwkwardFolderName",
                                                       "data 'x' \xff \x1b[2J\xc2\x9b\n.", false},
                                           SessionCase{"ProgramOnThePath", "data", true},
                                           SessionCase{"WithoutChaos", "data", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bestiaron
