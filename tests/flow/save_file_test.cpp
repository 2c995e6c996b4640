// Saving files: never over an existing file, never a partial file, and a
// clear error for a directory that cannot take the file.
#include "flow/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/files.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

using testing::namesIn;
using testing::readFile;

namespace fs = std::filesystem;

TEST(SaveNewFile, WritesTheBytesUnderTheStemWithUmaskedMode) {
  testing::TempDir dir;
  const mode_t old = ::umask(027);
  const std::string bytes("sheet\n\0binary\xFF", 14);
  const fs::path written = saveNewFile(dir.path(), "bestiaron-x", ".txt", bytes);
  ::umask(old);
  EXPECT_EQ(written, dir.path() / "bestiaron-x.txt");
  EXPECT_EQ(readFile(written), bytes);
  struct stat st {};
  ASSERT_EQ(::stat(written.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing else, in particular no temporary file, is left.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"bestiaron-x.txt"});
}

TEST(SaveNewFile, NeverOverwritesAndTakesTheNextFreeName) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "s.png") << "old";
  std::ofstream(dir.path() / "s-3.png") << "old 3";
  EXPECT_EQ(saveNewFile(dir.path(), "s", ".png", "a"), dir.path() / "s-2.png");
  EXPECT_EQ(saveNewFile(dir.path(), "s", ".png", "b"), dir.path() / "s-4.png");
  // The same stem with another extension is a different name.
  EXPECT_EQ(saveNewFile(dir.path(), "s", ".txt", "c"), dir.path() / "s.txt");
  EXPECT_EQ(readFile(dir.path() / "s.png"), "old");
  EXPECT_EQ(readFile(dir.path() / "s-2.png"), "a");
  EXPECT_EQ(readFile(dir.path() / "s-3.png"), "old 3");
  EXPECT_EQ(readFile(dir.path() / "s-4.png"), "b");
  EXPECT_EQ(namesIn(dir.path()).size(), 5u);
  // A name taken by a directory or a dangling symbolic link is not replaced.
  fs::create_directory(dir.path() / "d.txt");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "d-2.txt");
  EXPECT_EQ(saveNewFile(dir.path(), "d", ".txt", "x"), dir.path() / "d-3.txt");
  EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

TEST(SaveNewFile, EmptyDirectoryMeansTheCurrentOne) {
  testing::TempDir dir;
  const fs::path here = fs::current_path();
  fs::current_path(dir.path());
  const fs::path written = saveNewFile("", "here", ".txt", "x");
  fs::current_path(here);
  EXPECT_EQ(written, fs::path(".") / "here.txt");
  EXPECT_EQ(readFile(dir.path() / "here.txt"), "x");
}

// Directories that refuse the file even to root.
TEST(SaveNewFile, ADirectoryThatCannotTakeTheFileFailsCleanly) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "plain") << "a file, not a directory";
  struct Case {
    fs::path dir;
    SaveError::Step step;
    std::vector<int> errors;
  };
  const Case cases[] = {
      {dir.path() / "plain", SaveError::Step::OpenDirectory, {ENOTDIR}},
      {dir.path() / "missing", SaveError::Step::OpenDirectory, {ENOENT}},
      {"/proc/self", SaveError::Step::CreateTemporary, {ENOENT, EACCES, EROFS}},
      {"/sys", SaveError::Step::CreateTemporary, {EACCES, EROFS, EPERM}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir.string());
    try {
      saveNewFile(c.dir, "bestiaron-fail", ".txt", "never written");
      ADD_FAILURE() << "saved";
    } catch (const SaveError& e) {
      EXPECT_EQ(e.step(), c.step);
      EXPECT_EQ(e.path(), c.dir);
      EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), e.code().value()), c.errors.end())
          << e.code().message();
      // The message says where and why.
      const std::string what = e.what();
      EXPECT_NE(what.find(c.dir.string()), std::string::npos) << what;
      EXPECT_NE(what.find(e.code().message()), std::string::npos) << what;
    }
    std::error_code ec;
    EXPECT_FALSE(fs::exists(c.dir / "bestiaron-fail.txt", ec));
  }
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"plain"});
}

TEST(SaveNewFile, ADirectoryWithoutWritePermissionFailsCleanly) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  testing::TempDir dir;
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  try {
    saveNewFile(dir.path(), "s", ".txt", "x");
    ADD_FAILURE() << "saved";
  } catch (const SaveError& e) {
    EXPECT_EQ(e.step(), SaveError::Step::CreateTemporary);
    EXPECT_EQ(e.code().value(), EACCES);
  }
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

// A write that fails half way (here the file-size limit, which binds root
// as it does a full disk) leaves neither the file nor its temporary.
TEST(SaveNewFile, AFailedWriteLeavesNoTemporary) {
  testing::TempDir dir;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4096;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  try {
    saveNewFile(dir.path(), "big", ".png", std::string(100000, 'x'));
    ADD_FAILURE() << "saved past the file-size limit";
  } catch (const SaveError& e) {
    EXPECT_EQ(e.step(), SaveError::Step::Write);
    EXPECT_EQ(e.code().value(), EFBIG);
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(SaveNewFile, RejectsAStemThatIsNoFileName) {
  testing::TempDir dir;
  EXPECT_THROW(saveNewFile(dir.path(), "", ".txt", "x"), std::invalid_argument);
  EXPECT_THROW(saveNewFile(dir.path(), "../up", ".txt", "x"), std::invalid_argument);
  EXPECT_THROW(saveNewFile(dir.path(), "s", "/x", "x"), std::invalid_argument);
  EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(SaveStem, NamesTheCreatureAndTheTime) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 9;
  t.tm_hour = 7;
  t.tm_min = 5;
  t.tm_sec = 3;
  struct Case {
    std::string name;
    std::string stem;
  };
  const Case cases[] = {
      {"ゴブリン", "bestiaron-ゴブリン-20240309-070503"},
      {"Cave Troll", "bestiaron-Cave_Troll-20240309-070503"},
      {"大　蜘蛛  ", "bestiaron-大_蜘蛛-20240309-070503"},
      {"../../etc/passwd", "bestiaron-etc_passwd-20240309-070503"},
      {"a\\b:c*d?e\"f<g>h|i", "bestiaron-a_b_c_d_e_f_g_h_i-20240309-070503"},
      {"x\ny\x1b[31m\x7f", "bestiaron-x_y_31m-20240309-070503"},
      {"$(rm -rf ~);`id`&", "bestiaron-(rm_-rf_)_id-20240309-070503"},
      {"\xE2\x80\xAE"
       "evil\xEF\xBB\xBF",
       "bestiaron-evil-20240309-070503"},  // bidi, BOM
      {"bad\xFF\xC0\xAF"
       "utf8\xED\xA0\x80",
       "bestiaron-bad_utf8-20240309-070503"},
      {"-rf", "bestiaron-rf-20240309-070503"},
      {".hidden", "bestiaron-hidden-20240309-070503"},
      {"", "bestiaron-20240309-070503"},
      {"///", "bestiaron-20240309-070503"},
      {"Ｓ．Ｄ．ｲｸﾙ", "bestiaron-Ｓ．Ｄ．ｲｸﾙ-20240309-070503"},
  };
  for (const Case& c : cases) EXPECT_EQ(saveStem(c.name, t), c.stem) << c.name;
}

TEST(SaveStem, CutsALongNameOnACharacterBoundary) {
  std::tm t{};
  t.tm_year = 100;
  t.tm_mday = 1;
  std::string name;
  for (int i = 0; i < 40; ++i) name += "竜";  // three bytes each
  const std::string stem = saveStem("x" + name, t);
  const std::string tail = "-20000101-000000";
  ASSERT_GT(stem.size(), tail.size());
  const std::string kept = stem.substr(10, stem.size() - 10 - tail.size());
  EXPECT_EQ(kept, "x" + name.substr(0, 19 * 3));  // 58 bytes; one more would be 61
  EXPECT_LE(stem.size(), 100u);
}

}  // namespace
}  // namespace bestiaron
