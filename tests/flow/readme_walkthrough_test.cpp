// The README run as a reader would: its example files copied out as they
// stand, its shell commands run as they are written, in a fresh folder with
// the built program on the PATH, and the outputs it shows compared with
// what the commands print.
//
// How the README marks them: an HTML comment on the line before a fenced
// block, invisible when the README is shown.
//   <!-- file: NAME -->   the block is the content of the file NAME
//   <!-- runnable -->     the block (```sh) is a shell script to run, in
//                         README order, each in the same folder
//   <!-- example -->      the block's first line is "$ " and a command, the
//                         rest exactly what it prints
// $BESTIARON_DATA_DIR names the bundled creature files, as after
// `make install`.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/png_reader.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::readFile;

struct MarkedBlock {
  std::string marker;  // "file: mine.txt" or "runnable"
  std::string text;
};

// Every fenced block with a marker comment on the line before it.
std::vector<MarkedBlock> markedBlocks(const std::string& readme) {
  std::vector<MarkedBlock> blocks;
  const std::string open = "<!-- ", close = " -->\n";
  for (std::size_t at = readme.find(open); at != std::string::npos;
       at = readme.find(open, at + 1)) {
    const std::size_t end = readme.find(close, at);
    if (end == std::string::npos) break;
    const std::string marker = readme.substr(at + open.size(), end - at - open.size());
    const std::size_t fence = end + close.size();
    if (readme.compare(fence, 3, "```") != 0) continue;
    const std::size_t body = readme.find('\n', fence) + 1;
    const std::size_t last = readme.find("\n```", body - 1);
    blocks.push_back({marker, readme.substr(body, last + 1 - body)});
  }
  return blocks;
}

struct ShellResult {
  int status = -1;
  std::string output;  // standard output and error
};

// The script under `sh -e` in `dir`, the built program first on the PATH.
ShellResult runScript(const std::string& script, const std::filesystem::path& dir) {
  const std::filesystem::path log = dir / ".output";
  const std::string program = std::filesystem::path(BESTIARON_EXE).parent_path().string();
  const char* path = std::getenv("PATH");
  std::vector<std::string> environment = {
      "PATH=" + program + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
      "BESTIARON_DATA_DIR=" + (std::filesystem::path(BESTIARON_SOURCE_DIR) / "data").string(),
      "LC_ALL=C.UTF-8"};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("PATH=", 0) != 0 && entry.rfind("BESTIARON_DATA_DIR=", 0) != 0 &&
        entry.rfind("LC_ALL=", 0) != 0)
      environment.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string command = "exec >" + log.string() + " 2>&1\n" + script;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execle("/bin/sh", "sh", "-e", "-c", command.c_str(), static_cast<char*>(nullptr),
             envp.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ShellResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  r.output = readFile(log);
  std::filesystem::remove(log);
  return r;
}

std::string readmeText() {
  return readFile(std::filesystem::path(BESTIARON_SOURCE_DIR) / "README.md");
}

// The README's files written into `dir`.
void writeFiles(const std::vector<MarkedBlock>& blocks, const testing::TempDir& dir) {
  for (const MarkedBlock& b : blocks)
    if (b.marker.rfind("file: ", 0) == 0) testing::writeBytes(dir.file(b.marker.substr(6)), b.text);
}

TEST(Readme, EveryRunnableBlockSucceedsInOrder) {
  const std::vector<MarkedBlock> blocks = markedBlocks(readmeText());
  testing::TempDir dir;
  writeFiles(blocks, dir);
  int run = 0;
  for (const MarkedBlock& b : blocks) {
    if (b.marker != "runnable") continue;
    ++run;
    const ShellResult r = runScript(b.text, dir.path());
    EXPECT_EQ(r.status, 0) << b.text << "\n" << r.output;
  }
  EXPECT_GE(run, 5) << "the README's command-line examples are marked runnable";
}

TEST(Readme, EveryExampleShowsWhatItsCommandPrints) {
  const std::vector<MarkedBlock> blocks = markedBlocks(readmeText());
  testing::TempDir dir;
  int shown = 0;
  for (const MarkedBlock& b : blocks) {
    if (b.marker != "example") continue;
    ++shown;
    ASSERT_EQ(b.text.rfind("$ ", 0), 0u) << b.text;
    const std::size_t end = b.text.find('\n');
    const std::string command = b.text.substr(2, end - 2);
    const ShellResult r = runScript(command, dir.path());
    EXPECT_EQ(r.status, 0) << command << "\n" << r.output;
    EXPECT_EQ(r.output, b.text.substr(end + 1)) << command;
  }
  EXPECT_GE(shown, 1);
}

// The picture of a sheet at the top, and the command under it that draws it.
TEST(Readme, ThePictureIsWhatItsCaptionDraws) {
  const std::string text = readmeText();
  const std::string picture = "](docs/images/sheet.png)\n\n*`bestiaron ";
  const std::size_t at = text.find(picture);
  ASSERT_NE(at, std::string::npos);
  const std::size_t from = at + picture.size() - std::string("bestiaron ").size();
  const std::string command = text.substr(from, text.find('`', from) - from);
  ASSERT_THAT(command, ::testing::EndsWith(" --png sheet.png"));
  testing::TempDir dir;
  const ShellResult r = runScript(command + " >/dev/null", dir.path());
  ASSERT_EQ(r.status, 0) << command << "\n" << r.output;
  const Image drawn = testing::readPng(readFile(dir.file("sheet.png")));
  const Image shown = testing::readPng(
      readFile(std::filesystem::path(BESTIARON_SOURCE_DIR) / "docs/images/sheet.png"));
  EXPECT_EQ(drawn.width, shown.width);
  EXPECT_EQ(drawn.height, shown.height);
  EXPECT_TRUE(drawn.rgb == shown.rgb)
      << "docs/images/sheet.png is not what " << command << " draws";
}

// The README's pictures of the category menu and the creature list are what
// a session of the program draws of them on the bundled files.
TEST(Readme, TheScreenPicturesAreWhatTheProgramDraws) {
  testing::TempDir dir;
  const auto r = testing::runProgram(
      {BESTIARON_SCREEN_PICTURES, (std::filesystem::path(BESTIARON_SOURCE_DIR) / "data").string(),
       dir.path().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readmeText();
  for (const char* name : {"menu.png", "list.png"}) {
    EXPECT_THAT(text, HasSubstr("](docs/images/" + std::string(name) + ")")) << name;
    const Image drawn = testing::readPng(readFile(dir.file(name)));
    const Image shown = testing::readPng(
        readFile(std::filesystem::path(BESTIARON_SOURCE_DIR) / "docs/images" / name));
    EXPECT_TRUE(drawn.width == shown.width && drawn.height == shown.height &&
                drawn.rgb == shown.rgb)
        << "docs/images/" << name << " is not what the program draws: run `make screenshots`";
  }
}

TEST(ReadmeWalkthrough, TheExampleEncodesChecksCleanAndRolls) {
  const std::string readme = readmeText();
  const std::vector<MarkedBlock> blocks = markedBlocks(readme);
  testing::TempDir dir;
  writeFiles(blocks, dir);
  std::string name;
  std::vector<std::string> scripts;  // those of the walk-through: they encode
  for (const MarkedBlock& b : blocks) {
    if (b.marker == "file: mine.txt") name = b.text.substr(5, b.text.find('\n', 5) - 5);
    if (b.marker == "runnable" && b.text.find("bestiaron encode") != std::string::npos)
      scripts.push_back(b.text);
  }
  ASSERT_FALSE(name.empty()) << "the README's example source, mine.txt, starts nam:";
  ASSERT_EQ(scripts.size(), 2u);
  // A name of its own: no bundled creature's name holds it, so that beside
  // the bundled files the name alone rolls it.
  const auto bundled =
      testing::runBestiaron({"find", name, "--data-dir",
                             (std::filesystem::path(BESTIARON_SOURCE_DIR) / "data").string()});
  ASSERT_EQ(bundled.status, 0) << bundled.err;
  EXPECT_EQ(bundled.out, "") << "the README's sample creature " << name
                             << " is named like a bundled one: give it a name of its own";

  // Encode, check, roll.
  const ShellResult first = runScript(scripts[0], dir.path());
  ASSERT_EQ(first.status, 0) << first.output;
  const std::string wrote = first.output.substr(0, first.output.find('\n'));
  EXPECT_THAT(wrote, ::testing::StartsWith("wrote ZX_1.ZXM: 1 creature, "));
  EXPECT_THAT(readme, HasSubstr("`" + wrote + "`")) << "the README quotes what encode says";
  EXPECT_THAT(first.output, HasSubstr("\n1 file, 1 creature: no faults, no warnings\n"));
  EXPECT_THAT(first.output, HasSubstr("解説：" + name));

  // Beside the bundled creatures: the last of category 1.
  const ShellResult second = runScript(scripts[1], dir.path());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_THAT(second.output, HasSubstr("3 files, "));
  EXPECT_THAT(second.output, HasSubstr(": no faults, no warnings\n"));
  const auto list = testing::runBestiaron({"list", "1", "--data-dir", dir.path().string()});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_THAT(list.out, ::testing::EndsWith("\t" + name + "\n"));
  const auto rolled =
      testing::runBestiaron({"roll", name, "--seed", "1", "--data-dir", dir.path().string()});
  EXPECT_EQ(rolled.status, 0) << "roll " << name << " beside the bundled creatures: " << rolled.err;
}

}  // namespace
}  // namespace bestiaron
