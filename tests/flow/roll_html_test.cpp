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
      {{"--html", page("taken.html").string()}, 1, "already exists; it was left as it is"},
      {{"--html", page("no-dir/x.html").string()}, 1, "cannot write the page"},
      {{"--html", page("").string()}, 2, "--html needs a file name"},
      {{"--format", "pdf"}, 2, "--format"},
  };
  const std::string sheet = roll({}).out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = roll(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    // The sheet still goes to standard output, as with --png.
    if (c.status == 1) {
      EXPECT_EQ(r.out, sheet);
    }
  }
  EXPECT_EQ(readFile(page("taken.html")), "keep me");
  EXPECT_EQ(namesIn(out_.file("pages")), std::vector<std::string>{"taken.html"});

  // A full file system: nothing under the name, no temporary left.
  // (The JSON lines on standard output stay within the limit.)
  const auto full =
      testing::runBestiaron({"roll", "3", "1", "--data-dir", dir_.path().string(), "--count", "10",
                             "--format", "json", "--html", page("big.html").string()},
                            {}, {{RLIMIT_FSIZE, 20000}});
  EXPECT_EQ(full.status, 1);
  EXPECT_THAT(full.err, HasSubstr("cannot write the page"));
  EXPECT_EQ(namesIn(out_.file("pages")), std::vector<std::string>{"taken.html"});
}

// A signal that ends the program while a long page is written: the program
// ends by that signal, as it would without --html, and leaves no file.
TEST_F(RollHtml, ASignalEndsTheRollAndLeavesNoFile) {
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const std::string exe = BESTIARON_EXE;
    const std::string data = dir_.path().string();
    const std::string file = page("long.html").string();
    std::vector<std::string> args = {exe,          "roll", "3",       "1",
                                     "--data-dir", data,   "--count", "100000000",
                                     "--format",   "json", "--html",  file};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Until the page is well under way: its temporary file has grown.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool growing = false;
    while (!growing && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      for (const auto& e : fs::directory_iterator(out_.file("pages")))
        if (e.path().extension() == ".tmp" && fs::file_size(e.path()) > 200000) growing = true;
    }
    EXPECT_TRUE(growing);
    ::kill(pid, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_TRUE(namesIn(out_.file("pages")).empty());
  }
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
