// Interactive sessions and the creature files under them. A whole session
// over files that may not be written, in a directory that may not be written,
// with that directory as the program's working directory: the tests run as
// root, for whom permissions do not stop a write, so what counts is that
// nothing was written (every file's bytes, modification and change times, and
// the directory's entries), and print/save is sent to a folder where even
// root cannot write. And a file changed under a session.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "flow/creature_fixtures.h"
#include "library/creature_file_bytes.h"
#include "support/creature_fixture.h"
#include "support/pty_program.h"

namespace bestiaron {
namespace {

using testing::FixtureCreature;
using testing::PtyOptions;
using testing::PtyProgram;

struct FileState {
  std::string bytes;
  timespec mtime{}, ctime{};
  bool operator==(const FileState& o) const {
    return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// Every entry of `dir` (the directory itself as ".") with its state.
std::map<std::string, FileState> snapshot(const std::filesystem::path& dir) {
  std::map<std::string, FileState> out;
  auto add = [&](const std::string& key, const std::filesystem::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    FileState f{"", st.st_mtim, st.st_ctim};
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(p, std::ios::binary);
      f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    out[key] = f;
  };
  add(".", dir);
  for (const auto& e : std::filesystem::directory_iterator(dir))
    add(e.path().filename().string(), e.path());
  return out;
}

bool has(const std::string& s, const std::string& t) { return s.find(t) != std::string::npos; }

// Print/save goes to a folder that fails even for root: one under a regular
// file, or /proc. It says so, and the session goes on.
class ReadOnlySession : public ::testing::TestWithParam<const char*> {};

TEST_P(ReadOnlySession, AWholeSessionWritesNothing) {
  testing::TempDir dir;
  testing::writeCreatureFile(creatureFilePath(dir.path(), 1), testing::fifteenCreatures());
  testing::writeCreatureFile(
      creatureFilePath(dir.path(), 2),
      {FixtureCreature{"二の一", {"解説その一。"}}, FixtureCreature{"二の二", {"解説その二。"}}});
  testing::writeCreatureFile(creatureFilePath(dir.path(), 3),
                             {FixtureCreature{"三の一", {"解説その三。"}}});
  for (int c = 1; c <= 3; ++c)
    std::filesystem::permissions(creatureFilePath(dir.path(), c),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  const auto before = snapshot(dir.path());

  PtyOptions options;
  options.cwd = dir.path().string();
  const std::string saveDir = std::string(GetParam()) == "under a file"
                                  ? creatureFilePath(dir.path(), 1).string() + "/saved"
                                  : "/proc";
  // The creature files of the current folder.
  PtyProgram p({"--seed", "3", "--color", "256", "--save-dir", saveDir}, options);
  const std::string down = "\x1b[B", pageDown = "\x1b[6~";
  struct Step {
    std::string keys;
    std::function<bool(const std::string&)> shows;
  };
  auto text = [](std::string t) { return [t](const std::string& s) { return has(s, t); }; };
  auto resultMenu = text("ダイス振り直し");
  auto sheetOf = [](std::string note) {
    return [note](const std::string& s) { return has(s, note) && !has(s, "ダイス振り直し"); };
  };
  const std::vector<Step> steps = {
      {"", text("クリーチャーデータを選んで")},
      {"\r", text("ID.  7 :")},
      {pageDown, text("ID. 14 :")},
      {"\r", sheetOf("短い解説。")},  // creature 8
      {"\r", text("混沌の諸相：")},
      {"\r", resultMenu},
      {down + "\r", text("保存できませんでした")},  // print/save
      {"\r", resultMenu},
      {"\x1b[A\r", sheetOf("短い解説。")},  // rolled again
      {"\r", text("混沌の諸相：")},
      {"\r", resultMenu},
      {down + down + "\r", text("クリーチャーデータを選んで")},  // another creature
      {down + "\r", text("二の二")},
      {down + "\r", sheetOf("解説その二。")},
      {"\r", text("混沌の諸相：")},
      {"\r", resultMenu},
      {down + down + "\r", text("クリーチャーデータを選んで")},
      {down + down + "\r", text("三の一")},
      {"\r", sheetOf("解説その三。")},
      {"\r", text("混沌の諸相：")},
      {"\r", resultMenu},
      {down + down + "\r", text("クリーチャーデータを選んで")},
      {"\r", text("ID.  7 :")},  // category 1 again, from memory
      {"\x1b", [](const std::string& s) { return !has(s, "ID."); }},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    p.send(steps[i].keys);
    ASSERT_TRUE(p.waitForScreenWhere(steps[i].shows)) << p.screenText();
  }
  p.send("\x1b");
  const auto status = p.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(has(p.screenText(), "御苦労様でした")) << p.screenText();

  const auto after = snapshot(dir.path());
  std::set<std::string> names, namesAfter;
  for (const auto& [name, state] : before) names.insert(name);
  for (const auto& [name, state] : after) namesAfter.insert(name);
  EXPECT_EQ(namesAfter, names);
  for (const auto& [name, state] : before) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(after.count(name));
    EXPECT_TRUE(after.at(name) == state);
  }
}

INSTANTIATE_TEST_SUITE_P(SaveDirs, ReadOnlySession, ::testing::Values("under a file", "/proc"),
                         [](const auto& info) {
                           return std::string(info.param) == "/proc" ? "Proc" : "UnderAFile";
                         });

// The creature file changes between the scan (choosing the category) and
// the load (choosing the creature): the program ends with the message for
// what it then finds, the terminal as it was.
TEST(ChangedFileSession, EndsWithTheMessageForWhatItFinds) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    const char* message;
    int status;
  };
  const Case cases[] = {
      {"cut short", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 200); },
       "ファイルの終わりに達しました(ERR=62)", 1},
      {"removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
       "ファイルが見つかりません(ERR=53)", 1},
      {"replaced by a directory",
       [](const std::filesystem::path& f) {
         std::filesystem::remove(f);
         std::filesystem::create_directory(f);
       },
       "ファイルが見つかりません(ERR=53)", 1},
      {"shifted by ten bytes",
       [](const std::filesystem::path& f) {
         std::ifstream in(f, std::ios::binary);
         std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
         in.close();
         testing::writeBytes(f, bytes.substr(10));
       },
       "このクリーチャーファイルは異常です。", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    const auto file = creatureFilePath(dir.path(), 1);
    testing::writeCreatureFile(file, testing::fifteenCreatures());
    PtyProgram p({"--data-dir", dir.path().string(), "--seed", "3"});
    ASSERT_TRUE(p.waitForScreen("クリーチャーデータを選んで")) << p.screenText();
    p.send("\r");
    ASSERT_TRUE(p.waitForScreen("ID.  7 :")) << p.screenText();
    c.change(file);
    p.send("\x1b[B\x1b[B\r");  // creature 3
    const auto status = p.waitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status) << *status;
    EXPECT_TRUE(testing::sameModes(p.modes(), p.original()));
    EXPECT_TRUE(has(p.screenText(), c.message)) << p.screenText();
  }
}

}  // namespace
}  // namespace bestiaron
