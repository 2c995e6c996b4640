// The real program under the limits `ulimit` sets: a file-size limit that a
// save passes, too few file descriptors, too little memory. Each is a clear
// message with its cause and the terminal as it was; a failed save leaves no
// file behind and the session goes on.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "flow/creature_fixtures.h"
#include "library/creature_file_bytes.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/pty_program.h"

namespace bestiaron {
namespace {

using testing::namesIn;
using testing::PtyOptions;
using testing::PtyProgram;
using testing::sameModes;

constexpr char kDown[] = "\x1b[B";
constexpr char kResultMenu[] = "ダイス振り直し";

// The sanitizers reserve far more address space than any limit here allows,
// and open files of their own (/proc/self/maps) that four descriptors leave
// no room for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

class UnderLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeCreatureFile(creatureFilePath(data_.path(), 1), testing::fifteenCreatures());
  }
  std::vector<std::string> args() const {
    return {"--data-dir", data_.path().string(), "--seed",
            "7",          "--save-dir",          save_.path().string()};
  }
  static PtyOptions limitedTo(testing::ResourceLimits limits) {
    PtyOptions o;
    o.limits = std::move(limits);
    return o;
  }
  // From the category menu to the message of print/save for creature 2.
  static void printSave(PtyProgram& p) {
    const std::pair<std::string, const char*> steps[] = {
        {"", "クリーチャーデータを選んで"},
        {"\r", "ID.  7 :"},
        {std::string(kDown) + "\r", "[ret]"},
        {"\r", "混沌の諸相："},
        {"\r", kResultMenu},
        {std::string(kDown) + "\r", "保存"},
    };
    for (const auto& [keys, shows] : steps) {
      p.send(keys);
      ASSERT_TRUE(p.waitForScreen(shows)) << p.screenText();
    }
  }
  // RETURN at the message, the menu again, then 他クリーチャー and Escape:
  // the session went on to its ordinary end.
  static void goOnAndLeave(PtyProgram& p) {
    p.send("\r");
    ASSERT_TRUE(p.waitForScreenWhere([](const std::string& s) {
      return s.find(kResultMenu) != std::string::npos && s.find("保存") == std::string::npos;
    })) << p.screenText();
    p.send(std::string(kDown) + kDown + "\r");
    ASSERT_TRUE(p.waitForScreen("クリーチャーデータを選んで")) << p.screenText();
    p.send("\x1b");
    const auto status = p.waitExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(sameModes(p.modes(), p.original()));
  }
  testing::TempDir data_;
  testing::TempDir save_;
};

// ulimit -f 10: the text (a few KB) is saved, the picture passes the limit.
// Its write fails as a write would on a full disk, and nothing of it stays.
TEST_F(UnderLimits, ASavePastTheFileSizeLimitIsToldAndTheSessionGoesOn) {
  PtyProgram p(args(), limitedTo({{RLIMIT_FSIZE, 10 * 1024}}));
  printSave(p);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(p.waitForScreen("保存できませんでした：ファイルの大きさの上限を超えました"))
      << p.screenText();
  goOnAndLeave(p);
  // The text and the page fit under the limit; the picture does not.
  const auto names = namesIn(save_.path());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(std::filesystem::path(names[0]).extension(), ".html");
  EXPECT_EQ(std::filesystem::path(names[1]).extension(), ".txt");
}

// `roll --png` under the same limit: exit status 1, the cause, no file.
TEST_F(UnderLimits, RollPngPastTheFileSizeLimitFailsCleanly) {
  const auto picture = save_.file("x.png");
  const auto r = testing::runBestiaron(
      {"roll", "1", "2", "--data-dir", data_.path().string(), "--png", picture.string()}, {},
      {{RLIMIT_FSIZE, 10 * 1024}});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write the picture"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_TRUE(namesIn(save_.path()).empty());
}

// ulimit -n 4: not even the terminal's signal pipe can be had.
TEST_F(UnderLimits, TooFewFileDescriptorsIsToldWithTheCause) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  PtyProgram p(args(), limitedTo({{RLIMIT_NOFILE, 4}}));
  const auto status = p.waitExit();
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
  EXPECT_NE(p.output().find("bestiaron: "), std::string::npos) << p.output();
  EXPECT_NE(p.output().find("Too many open files"), std::string::npos) << p.output();
  EXPECT_EQ(p.output().find("terminate called"), std::string::npos) << p.output();
  EXPECT_TRUE(sameModes(p.modes(), p.original()));
}

// ulimit -v 11000: the session runs, but the font of the picture does not
// fit: the save says so, and the session goes on. (The limits sit a little
// above what the executable and its libraries map, SQLite's included.)
TEST_F(UnderLimits, OutOfMemoryForThePictureIsToldAndTheSessionGoesOn) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need the address space";
  PtyProgram p(args(), limitedTo({{RLIMIT_AS, 11000 * 1024}}));
  printSave(p);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(p.waitForScreen("保存できませんでした：メモリが足りません")) << p.screenText();
  goOnAndLeave(p);
}

// `roll --png` with too little memory for the font: a message that says so
// (never "terminate called", never a damaged font), exit status 1.
TEST_F(UnderLimits, RollPngOutOfMemorySaysSo) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need the address space";
  for (const unsigned long kb : {11000ul, 14000ul}) {
    SCOPED_TRACE(kb);
    const auto picture = save_.file("x.png");
    const auto r = testing::runBestiaron({"roll", "1", "2", "--seed", "1", "--data-dir",
                                          data_.path().string(), "--png", picture.string()},
                                         {}, {{RLIMIT_AS, kb * 1024}});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "bestiaron: out of memory\n");
    EXPECT_TRUE(namesIn(save_.path()).empty());
  }
}

}  // namespace
}  // namespace bestiaron
