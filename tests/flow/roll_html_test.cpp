// `bestiaron roll --format html` and `--html FILE` through the real
// executable: the page on standard output and in the file is the same, the
// usual output beside the file is unchanged, the page's command writes the
// page again, the file is never written over an existing one nor left half
// written, and nothing of a creature file reaches the page unescaped.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/resource_limits.h"
#include "text/codec.h"

extern char** environ;

namespace bestiaron {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::namesIn;
using ::testing::Not;
using testing::readFile;

class RollHtml : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::writeBytes(dir_.file("ZX_3.ZXM"),
                        testing::sjisLines(testing::sampleRecord("草原の大兎")));
    fs::create_directory(out_.file("pages"));
  }
  testing::RunResult roll(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"roll", "3", "1", "--data-dir", dir_.path().string(), "--seed", "5"});
    return testing::runBestiaron(args);
  }
  fs::path page(std::string_view name) const { return out_.file("pages") / name; }
  testing::TempDir dir_;
  testing::TempDir out_;
};

// The text after "もう一度振るには：<code>" up to "</code>", split into words
// (the test's paths need no quotes).
std::vector<std::string> commandOf(const std::string& page) {
  const std::string marker = "もう一度振るには：<code>";
  const std::size_t at = page.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t from = at + marker.size();
  std::istringstream in(page.substr(from, page.find("</code>", from) - from));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(RollHtml, TheSamePageOnStandardOutputAndInTheFileAndTheUsualOutputBeside) {
  const auto html = roll({"--count", "3", "--format", "html"});
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_EQ(html.out.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_THAT(html.out, HasSubstr("<meta charset=\"utf-8\">"));
  EXPECT_EQ(html.out.substr(html.out.size() - 8), "</html>\n");

  for (const char* format : {"sheet", "json", "html"}) {
    SCOPED_TRACE(format);
    const fs::path file = page(std::string(format) + ".html");
    const auto both = roll({"--count", "3", "--format", format, "--html", file.string()});
    ASSERT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, roll({"--count", "3", "--format", format}).out);
    EXPECT_EQ(readFile(file), html.out);
  }
  // With the picture too; nothing but the two files is left.
  const auto all = roll({"--html", page("one.html").string(), "--png", page("one.png").string()});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(
      namesIn(out_.file("pages")),
      (std::vector<std::string>{"html.html", "json.html", "one.html", "one.png", "sheet.html"}));
}

// The command the page states writes the same page again, from any folder:
// the seed of the time of day written out, the count, the folder absolute.
TEST_F(RollHtml, ThePagesCommandWritesThePageAgain) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--count", "4", "--format", "html"},
        std::vector<std::string>{"--skip", "30", "--format", "html"}}) {
    std::vector<std::string> withoutSeed = {"roll", "3", "1", "--data-dir", dir_.path().string()};
    withoutSeed.insert(withoutSeed.end(), args.begin(), args.end());
    const auto first = testing::runBestiaron(withoutSeed);
    ASSERT_EQ(first.status, 0) << first.err;
    auto command = commandOf(first.out);
    ASSERT_GE(command.size(), 2u) << first.out.substr(0, 4000);
    EXPECT_EQ(command[0], BESTIARON_EXE);
    command.erase(command.begin());
    const auto again = testing::runBestiaron(command, "/");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, first.out);
  }
}

// An encounter of two kinds without chaos rolls: each kind's heading says
// so, every card shows no chaos feature, the cards are numbered on across
// the kinds, and the page's command (references, --chaos off) writes the
// same page again.
TEST(RollHtmlEncounter, WithoutChaosNumberedAcrossTheKindsAndRolledAgain) {
  const std::string data = (fs::path(BESTIARON_SOURCE_DIR) / "data").string();
  const auto first = testing::runBestiaron(
      {"roll", "1:2x2", "3:1x2", "--data-dir", data, "--chaos", "off", "--format", "html"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string& page = first.out;
  std::size_t kinds = 0, noChaos = 0;
  for (std::size_t at = 0; (at = page.find("<section class=\"kind\">", at)) != std::string::npos;
       ++at)
    ++kinds;
  for (std::size_t at = 0; (at = page.find("<b>混沌の諸相：</b>なし</p>", at)) != std::string::npos;
       ++at)
    ++noChaos;
  EXPECT_EQ(kinds, 2u);
  EXPECT_EQ(noChaos, 4u);
  EXPECT_THAT(page, HasSubstr("　2体　混沌の諸相：振らない</p>"));
  const std::size_t secondKind = page.rfind("<section class=\"kind\">");
  for (int n = 1; n <= 4; ++n) {
    const std::size_t card = page.find("<span class=\"no\">" + std::to_string(n) + "</span>");
    ASSERT_NE(card, std::string::npos) << n;
    EXPECT_EQ(card > secondKind, n > 2) << n;
  }
  auto command = commandOf(page);
  ASSERT_GE(command.size(), 2u);
  command.erase(command.begin());
  EXPECT_THAT(command, ::testing::IsSupersetOf({"1:2x2", "3:1x2", "--chaos", "off"}));
  const auto again = testing::runBestiaron(command, "/");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, page);
}

// Chaos for each creature of an encounter: a reference's :nochaos or
// :chaos against --chaos; the page's heading of each kind and its command
// carry it, and that command writes the same page again.
TEST(RollHtmlEncounter, ChaosOnOrOffForEachCreature) {
  const std::string data = (fs::path(BESTIARON_SOURCE_DIR) / "data").string();
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "roll");
    args.insert(args.end(), {"--data-dir", data, "--seed", "7"});
    const auto r = testing::runBestiaron(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  auto chaosRolls = [](const std::string& jsonLines) {
    std::vector<bool> out;
    std::istringstream in(jsonLines);
    for (std::string line; std::getline(in, line);)
      out.push_back(nlohmann::json::parse(line)["chaosRoll"].get<bool>());
    return out;
  };
  EXPECT_EQ(chaosRolls(run({"1:2x2:nochaos", "3:1", "--format", "json"})),
            (std::vector<bool>{false, false, true}));
  EXPECT_EQ(chaosRolls(run({"1:2x2", "3:1：ＣＨＡＯＳ", "--chaos", "off", "--format", "json"})),
            (std::vector<bool>{false, false, true}));
  // Alone, :nochaos is --chaos off, :chaos the default.
  EXPECT_EQ(run({"従騎士:nochaos", "--format", "json"}),
            run({"1:16", "--chaos", "off", "--format", "json"}));
  EXPECT_EQ(run({"1:16:chaos", "--format", "json"}), run({"1:16", "--format", "json"}));

  const std::string page = run({"1:2x2:nochaos", "3:1", "--format", "html"});
  EXPECT_THAT(page, HasSubstr("　2体　混沌の諸相：振らない</p>"));
  auto command = commandOf(page);
  ASSERT_GE(command.size(), 2u);
  command.erase(command.begin());
  EXPECT_THAT(command, ::testing::IsSupersetOf({"1:2x2:nochaos", "3:1"}));
  EXPECT_THAT(command, ::testing::Not(::testing::Contains("--chaos")));
  const auto again = testing::runBestiaron(command, "/");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, page);
}

TEST_F(RollHtml, NeverOverAFileAndNeverAPartOfOne) {
  std::ofstream(page("taken.html")) << "keep me";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"--html", page("taken.html").string()},
       1,
       "taken.html already exists; it was left as it is (--force replaces it)"},
      {{"--html", page("no-dir/x.html").string()}, 1, "cannot write the page"},
      {{"--html", page("").string()}, 2, "--html needs a file name"},
      {{"--format", "pdf"}, 2, "--format"},
      {{"--force"}, 2, "--force requires --html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = roll(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // Found before any work: nothing is rolled or printed.
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(readFile(page("taken.html")), "keep me");
  EXPECT_EQ(namesIn(out_.file("pages")), std::vector<std::string>{"taken.html"});

  // --force replaces it with the whole page, and writes a new one as well.
  const auto page = roll({"--format", "html"});
  for (const char* name : {"taken.html", "new.html"}) {
    const auto forced = roll({"--html", this->page(name).string(), "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(forced.out, roll({}).out);
    EXPECT_EQ(readFile(this->page(name)), page.out);
  }
  EXPECT_EQ(namesIn(out_.file("pages")), (std::vector<std::string>{"new.html", "taken.html"}));
}

// A process of the program with standard output into `stdoutFd`, under
// `limits`.
pid_t spawnBestiaron(std::vector<std::string> args, int stdoutFd,
                     const testing::ResourceLimits& limits = {}) {
  args.insert(args.begin(), BESTIARON_EXE);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(stdoutFd, 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::setpgid(0, 0);  // its own group, as a shell's job: Ctrl-Z stops it, not the test
    testing::applyLimits(limits);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// The bytes a process has written so far (to any file).
std::uint64_t bytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    std::uint64_t value = 0;
    io >> value;
    if (key == "wchar:") return value;
  }
  return 0;
}

// Until the process has written `bytes` (the roll and its page well under
// way), for 20 seconds at most.
bool waitForOutput(pid_t pid, std::uint64_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (bytesWritten(pid) > bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The status of `pid` once it changes (ends or stops), within 10 seconds;
// -1 when it did not.
int changedStatus(pid_t pid) {
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (got == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

std::vector<std::string> longRoll(const std::string& data, const std::string& file) {
  return {"roll",      "3",        "1",    "--data-dir", data, "--count",
          "100000000", "--format", "json", "--html",     file};
}

// The first block of the page that cannot be written ends the roll at
// once, with its message: standard output (a pipe, which the file-size
// limit does not bind) gets a few blocks, not a million lines, and no file
// is left.
TEST_F(RollHtml, AFailedWriteEndsTheRollAtOnce) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const fs::path errFile = out_.file("stderr");
  std::vector<std::string> args = {
      "roll",   "3",        "1",    "--data-dir", dir_.path().string(),     "--count",
      "200000", "--format", "json", "--html",     page("big.html").string()};
  const int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int savedErr = ::dup(2);
  ::dup2(errFd, 2);
  const pid_t pid = spawnBestiaron(args, pipeFds[1], {{RLIMIT_FSIZE, 20000}});
  ::dup2(savedErr, 2);
  ::close(savedErr);
  ::close(errFd);
  ::close(pipeFds[1]);
  std::uint64_t received = 0;
  char buffer[65536];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    received += static_cast<std::uint64_t>(n);
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_LT(received, 2u << 20) << "the roll went on after the page failed";
  EXPECT_THAT(readFile(errFile), HasSubstr("roll: cannot write the page: "));
  EXPECT_THAT(readFile(errFile), HasSubstr("File too large"));
  EXPECT_TRUE(namesIn(out_.file("pages")).empty());
}

// A signal that ends the program while a long page is written: the program
// ends by that signal, as it would without --html, and leaves no file.
// Ctrl-Z stops it and it goes on; where the file system makes unnamed files
// even SIGKILL leaves nothing.
TEST_F(RollHtml, ASignalEndsOrStopsTheRollAndLeavesNoFile) {
  const int null = ::open("/dev/null", O_WRONLY);
  const std::string file = page("long.html").string();
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const pid_t pid = spawnBestiaron(longRoll(dir_.path().string(), file), null);
    EXPECT_TRUE(waitForOutput(pid, 2u << 20));
    ::kill(pid, sig);
    const int status = changedStatus(pid);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    if (status == -1) ::kill(pid, SIGKILL), ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(namesIn(out_.file("pages")).empty());
  }

  const pid_t pid = spawnBestiaron(longRoll(dir_.path().string(), file), null);
  EXPECT_TRUE(waitForOutput(pid, 2u << 20));
  ::kill(pid, SIGTSTP);
  const int stopped = changedStatus(pid);
  EXPECT_TRUE(stopped != -1 && WIFSTOPPED(stopped)) << stopped;
  ::kill(pid, SIGCONT);
  const std::uint64_t before = bytesWritten(pid);
  EXPECT_TRUE(waitForOutput(pid, before + (1u << 20))) << "it did not go on";
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(null);
  const int probe = ::open(out_.file("pages").c_str(), O_WRONLY | O_TMPFILE, 0600);
  if (probe < 0) GTEST_SKIP() << "no unnamed files here: a killed roll leaves its temporary";
  ::close(probe);
  EXPECT_TRUE(namesIn(out_.file("pages")).empty());
}

// Texts of a creature file that HTML would read as markup, control bytes,
// bytes that are no Shift-JIS: escaped, or shown as the screen shows them.
TEST_F(RollHtml, CreatureTextsAreEscapedAndControlBytesNeverReachThePage) {
  auto record = testing::sampleRecord("@N@");
  testing::setValues(record, "dat:", {"2", "@D@", "説明 & <b>太字</b>"});
  std::string bytes = testing::sjisLines(record);
  const auto replace = [&bytes](const std::string& from, const std::string& to) {
    bytes.replace(bytes.find(from), from.size(), to);
  };
  replace("@N@", "<script>alert(1)</script>\"\x1b[31m");
  replace("@D@", std::string("\x07\x80\xFF\0!", 5) + sjis::lit("鬼") + "\xF0\x40");
  testing::writeBytes(dir_.file("ZX_3.ZXM"), bytes);
  const auto r = roll({"--format", "html"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, Not(HasSubstr("<script")));
  EXPECT_THAT(r.out, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;&quot;?[31m"));
  EXPECT_THAT(r.out, HasSubstr("?"
                               "?"
                               "?"
                               "?!鬼〓"));  // (no trigraph)
  EXPECT_THAT(r.out, HasSubstr("説明 &amp; &lt;b&gt;太字&lt;/b&gt;"));
  for (const char c : r.out)
    EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F)
        << "control byte " << static_cast<int>(c);
}

}  // namespace
}  // namespace bestiaron
