// Saving files: never over an existing file, never a partial file, and a
// clear error for a directory that cannot take the file.
#include "files/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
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

// What a child process ends with: its exit status, or 100 + the signal
// that ended it.
int outcomeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

void noteSignal(int) {}

// A write that fails half way (here the file-size limit, which binds root
// as it does a full disk) fails as a write, whatever SIGXFSZ would do, and
// leaves neither the file nor its temporary. In a child process, since
// SIGXFSZ's default action ends the process.
TEST(SaveNewFile, AWritePastTheFileSizeLimitFailsAndLeavesNoTemporary) {
  struct Case {
    const char* name;
    void (*action)(int);
  };
  const Case cases[] = {{"default", SIG_DFL}, {"ignored", SIG_IGN}, {"handled", noteSignal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // No test macros in the child: its exit status is the answer.
      std::signal(SIGXFSZ, c.action);
      const rlimit small{4096, 4096};
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
      try {
        saveNewFile(dir.path(), "big", ".png", std::string(100000, 'x'));
      } catch (const SaveError& e) {
        ::_exit(e.step() == SaveError::Step::Write && e.code().value() == EFBIG ? 0 : 1);
      }
      ::_exit(2);  // saved past the limit
    }
    EXPECT_EQ(outcomeOf(pid), 0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
  }
}

// A signal that ends the program in the middle of a save waits until the
// temporary file is renamed or removed: whenever it comes, no temporary is
// left. The child saves large files one after the other until SIGTERM ends it.
TEST(SaveNewFile, ASignalDuringASaveLeavesNoTemporary) {
  testing::TempDir dir;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGTERM, SIG_DFL);
    const std::string bytes(16 << 20, 'x');
    for (int i = 0; i < 200; ++i) saveNewFile(dir.path(), "s", ".bin", bytes);
    ::_exit(0);
  }
  // Once the first file is whole the child is busy with the next one.
  for (int i = 0; i < 1000 && !fs::exists(dir.path() / "s.bin"); ++i) ::usleep(2000);
  ::usleep(3000);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(outcomeOf(pid), 100 + SIGTERM);
  const auto names = namesIn(dir.path());
  EXPECT_FALSE(names.empty());
  for (const std::string& name : names) EXPECT_NE(name[0], '.') << name;
}

// The temporary file's name is short, so a final name as long as the file
// system allows can be saved.
TEST(SaveNewFile, TheLongestFileNameCanBeSaved) {
  testing::TempDir dir;
  const std::string longest(255, 'a');
  saveFileAs(dir.file(longest), "x");
  EXPECT_EQ(readFile(dir.file(longest)), "x");
  const std::string stem(251, 'b');
  EXPECT_EQ(saveNewFile(dir.path(), stem, ".txt", "y"), dir.file(stem + ".txt"));
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{longest, stem + ".txt"}));
}

// Numbering always continues from the base name: a save that finds stem-2
// taken meanwhile moves on to stem-3, never to stem-2-2.
TEST(SaveNumberedFile, GoesOnFromTheGivenNumberOfTheBaseName) {
  testing::TempDir dir;
  std::ofstream(dir.file("s.txt")) << "old";
  EXPECT_EQ(freeNumber(dir.path(), "s", {".txt", ".png"}), 2);
  std::ofstream(dir.file("s-2.txt")) << "another session's";
  const NumberedFile saved = saveNumberedFile(dir.path(), "s", ".txt", "mine", 2);
  EXPECT_EQ(saved.path, dir.file("s-3.txt"));
  EXPECT_EQ(saved.number, 3);
  EXPECT_EQ(saveNumberedFile(dir.path(), "s", ".png", "picture", saved.number).path,
            dir.file("s-3.png"));
  EXPECT_EQ(freeNumber(dir.path(), "s", {".txt", ".png"}), 4);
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

// Cut to 42 screen columns, so that the file name fits a row of the
// message: full-width characters count two, others one.
TEST(SaveStem, CutsALongNameOnACharacterBoundaryToFitTheScreen) {
  std::tm t{};
  t.tm_year = 100;
  t.tm_mday = 1;
  std::string dragons;
  for (int i = 0; i < 40; ++i) dragons += "竜";  // two columns each
  struct Case {
    std::string name;
    std::string kept;
  };
  const Case cases[] = {
      {"x" + dragons, "x" + dragons.substr(0, 20 * 3)},  // 41 columns; one more would be 43
      {std::string(60, 'a'), std::string(42, 'a')},
      {"ｲｸﾙ" + std::string(50, 'b'), "ｲｸﾙ" + std::string(39, 'b')},  // half-width: one each
  };
  const std::string tail = "-20000101-000000";
  for (const Case& c : cases) {
    const std::string stem = saveStem(c.name, t);
    EXPECT_EQ(stem, "bestiaron-" + c.kept + tail) << c.name;
  }
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

bool blocked(int sig) {
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, sig) == 1;
}

// Whether the file system of `dir` makes unnamed files (tmpfs and ext4 do).
bool makesUnnamedFiles(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A streamed file: nothing under its name until commit, then the whole of
// it; never over a file unless told (refused before any block is written),
// else replaced in one step; destroyed before commit it leaves nothing. In
// an unnamed temporary no directory entry exists while it is written and no
// signal waits between blocks; in a named one the signals that end the
// program wait, but not Ctrl-Z.
TEST(StreamedFile, NamedOnlyWhenWholeAndTheSignalsItHolds) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "page.html";
  std::vector<StreamedFile::Temporary> kinds = {StreamedFile::Temporary::Named};
  if (makesUnnamedFiles(dir.path())) kinds.push_back(StreamedFile::Temporary::Unnamed);
  for (const StreamedFile::Temporary kind : kinds) {
    const bool unnamed = kind == StreamedFile::Temporary::Unnamed;
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    {
      StreamedFile stream(file, Existing::Keep, kind);
      EXPECT_EQ(stream.unnamed(), unnamed);
      stream.write("<p>one</p>");
      stream.write("<p>two</p>");
      EXPECT_EQ(namesIn(dir.path()).size(), unnamed ? 0u : 1u);
      EXPECT_EQ(blocked(SIGTERM), !unnamed);
      EXPECT_EQ(blocked(SIGINT), !unnamed);
      EXPECT_FALSE(blocked(SIGTSTP));
      EXPECT_EQ(stream.commit(), file);
    }
    EXPECT_FALSE(blocked(SIGTERM));
    EXPECT_EQ(readFile(file), "<p>one</p><p>two</p>");
    try {
      StreamedFile again(file, Existing::Keep, kind);
      ADD_FAILURE() << "a taken name was not refused";
    } catch (const SaveError& e) {
      EXPECT_EQ(e.step(), SaveError::Step::Link);
      EXPECT_EQ(e.code(), std::errc::file_exists);
    }
    {
      StreamedFile dropped(file, Existing::Replace, kind);
      dropped.write("never named");
    }
    EXPECT_EQ(readFile(file), "<p>one</p><p>two</p>");
    {
      StreamedFile replacing(file, Existing::Replace, kind);
      replacing.write("new");
      replacing.commit();
    }
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"page.html"});
    fs::remove(file);
  }
}

}  // namespace
}  // namespace bestiaron
