// The real program in a real terminal: tmux runs it in an 80 x 25 pane,
// the test types keys and reads the pane back, then checks that the program
// ended with status 0 and left the terminal as it found it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "flow/creature_fixtures.h"
#include "library/creature_file_bytes.h"
#include "support/files.h"

namespace bestiaron {
namespace {

using testing::readFile;

using namespace std::chrono_literals;
using testing::TempDir;

// A quote inside the text closes the quoting, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. The result is one shell word and may itself be quoted again, as start() does.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Returns what the command wrote to standard output. The exit status is dropped and a failed popen
// gives an empty string, so callers notice a failure by the text they miss.
std::string runCommand(const std::string& command) {
  std::string out;
  FILE* f = ::popen(command.c_str(), "r");
  if (!f) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) out.append(buf.data(), n);
  ::pclose(f);
  return out;
}

// One tmux server on a socket of its own, killed when the test ends.
class TmuxPane {
 public:
  // The process id in the socket name keeps test processes that run at the same time on separate
  // servers.
  TmuxPane() : socket_("bestiaron-test-" + std::to_string(::getpid())) {}
  // Also runs for a skipped test, where no server exists; the redirection hides tmux's complaint
  // about that.
  ~TmuxPane() { runCommand(tmux("kill-server") + " 2>/dev/null"); }

  static bool available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  void start(const std::string& shellCommand) {
    // Quoted twice because two shells read it: the one popen starts removes the outer layer, the
    // one tmux starts for the pane removes the inner, and sh -c then gets the command unchanged.
    runCommand("LC_ALL=C.UTF-8 " + tmux("-u new-session -d -x 80 -y 25 " +
                                        shellQuote("sh -c " + shellQuote(shellCommand))));
  }
  // The names are tmux key names and go in unquoted, so a space would separate several keys.
  void keys(const std::string& names) { runCommand(tmux("send-keys -t 0 " + names)); }
  std::string capture() { return runCommand(tmux("capture-pane -p -t 0")); }

  // Polls the pane until `ready` holds or the deadline passes.
  bool waitFor(const std::function<bool(const std::string&)>& ready,
               std::chrono::milliseconds limit = 15s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      // Kept even when the wait fails, so that the assertions can print the last screen seen.
      last_ = capture();
      if (ready(last_)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  // Succeeds at once if the text is already showing, so after a key wait for something the
  // previous screen lacks.
  bool waitForText(const std::string& text) {
    return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  const std::string& last() const { return last_; }

 private:
  std::string tmux(const std::string& args) const {
    return "tmux -L " + socket_ + " -f /dev/null " + args;
  }
  std::string socket_;
  std::string last_;
};

bool has(const std::string& s, const std::string& t) { return s.find(t) != std::string::npos; }

class TmuxSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The program between two snapshots of the terminal's settings; the exit
  // status goes to a file, and the shell then waits so the pane stays.
  void startProgram() {
    // The order matters: echo $? must directly follow the program, and the rename to "status"
    // comes last, so once that name exists both the exit status and stty.after are fully written.
    const std::string cmd = "stty -g >" + shellQuote((dir_.path() / "stty.before").string()) +
                            "; " + shellQuote(BESTIARON_EXE) + " --data-dir " +
                            shellQuote(dir_.path().string()) + " --seed 7; echo $? >" +
                            shellQuote((dir_.path() / "status.tmp").string()) + "; stty -g >" +
                            shellQuote((dir_.path() / "stty.after").string()) + "; mv " +
                            shellQuote((dir_.path() / "status.tmp").string()) + " " +
                            shellQuote((dir_.path() / "status").string()) + "; exec sleep 60";
    pane_.start(cmd);
  }

  bool waitForExit() {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
      // The file's existence is enough, since it appears by a rename and not by a write in
      // progress.
      if (std::filesystem::exists(dir_.path() / "status")) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Call after waitForExit(); the text keeps the newline from echo, hence "0\n" in the tests.
  std::string status() { return readFile(dir_.path() / "status"); }
  bool terminalRestored() {
    const std::string before = readFile(dir_.path() / "stty.before");
    // Without the check for empty, two snapshots that both failed would compare equal.
    return !before.empty() && before == readFile(dir_.path() / "stty.after");
  }

  TempDir dir_;
  // Declared after dir_, so it is destroyed first and the server is gone before the directory
  // object.
  TmuxPane pane_;
};

TEST_F(TmuxSession, WholeSessionEndsWithTheFarewellAndARestoredTerminal) {
  testing::writeCreatureFile(creatureFilePath(dir_.path(), 1), testing::fifteenCreatures());
  startProgram();
  const std::string menu = "クリーチャーデータを選んで";
  ASSERT_TRUE(pane_.waitForText(menu)) << pane_.last();
  EXPECT_TRUE(has(pane_.last(), "Ｂｅｓｔｉａｒｏｎ ver.2,3")) << pane_.last();
  EXPECT_TRUE(has(pane_.last(), "ＺＸ　動物誌　クリーチャー")) << pane_.last();

  pane_.keys("Enter");
  // A page holds seven entries, so ID 7 is the last of page 1 and ID 14 the last of page 2;
  // waiting for the last one means the rows above it are normally drawn too.
  ASSERT_TRUE(pane_.waitForText("ID.  7 :")) << pane_.last();
  EXPECT_TRUE(has(pane_.last(), "試験用の灰色狼")) << pane_.last();
  pane_.keys("NPage");
  ASSERT_TRUE(pane_.waitForText("ID. 14 :")) << pane_.last();
  pane_.keys("PPage");
  ASSERT_TRUE(pane_.waitForText("ID.  1 :")) << pane_.last();

  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText("一行目")) << pane_.last();
  EXPECT_TRUE(has(pane_.last(), "能力値")) << pane_.last();
  EXPECT_TRUE(has(pane_.last(), "[ret]")) << pane_.last();
  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText("六行目")) << pane_.last();
  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText("混沌の諸相：")) << pane_.last();
  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText("ダイス振り直し")) << pane_.last();

  // Re-roll: the description again, over the same frame.
  pane_.keys("Enter");
  // Both conditions are needed: the description must be back and the result menu gone before the
  // next key is sent.
  ASSERT_TRUE(pane_.waitFor([](const std::string& s) {
    return has(s, "一行目") && !has(s, "ダイス振り直し");
  })) << pane_.last();
  for (const char* next : {"六行目", "混沌の諸相：", "他クリーチャー"}) {
    pane_.keys("Enter");
    ASSERT_TRUE(pane_.waitForText(next)) << pane_.last();
  }

  // 他クリーチャー, then the same category: the list at once.
  pane_.keys("Down");
  // Two steps down from the first entry reach the third, 他クリーチャー.
  pane_.keys("Down");
  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText(menu)) << pane_.last();
  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText("ID.  1 :")) << pane_.last();
  pane_.keys("Escape");
  // A capture that still shows list rows does not count as the menu.
  ASSERT_TRUE(pane_.waitFor([&](const std::string& s) { return has(s, menu) && !has(s, "ID."); }))
      << pane_.last();
  pane_.keys("Escape");

  ASSERT_TRUE(waitForExit()) << pane_.last();
  EXPECT_EQ(status(), "0\n");
  EXPECT_TRUE(terminalRestored());
  ASSERT_TRUE(pane_.waitForText("御苦労様でした(^_^)v")) << pane_.last();
  // Looks at the capture in which the farewell was just found.
  EXPECT_FALSE(has(pane_.last(), menu)) << "the alternate screen is gone";
}

TEST_F(TmuxSession, DamagedFileMessageStaysReadableAfterTheEnd) {
  // The space after "abi:" is what makes the record damaged; the name before it is still listed,
  // so the error comes when the creature is chosen.
  testing::writeCreatureFile(creatureFilePath(dir_.path(), 1), {{"壊れた獣", {}, "abi: "}});
  startProgram();
  ASSERT_TRUE(pane_.waitForText("クリーチャーデータを選んで")) << pane_.last();
  pane_.keys("Enter");
  ASSERT_TRUE(pane_.waitForText("壊れた獣")) << pane_.last();
  pane_.keys("Enter");
  ASSERT_TRUE(waitForExit()) << pane_.last();
  // A damaged record ends the program with 0, the same status as a normal farewell, so the message
  // is what tells them apart.
  EXPECT_EQ(status(), "0\n");
  EXPECT_TRUE(terminalRestored());
  ASSERT_TRUE(pane_.waitForText("このクリーチャーファイルは異常です。")) << pane_.last();
}

}  // namespace
}  // namespace bestiaron
