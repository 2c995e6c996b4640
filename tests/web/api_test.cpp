// The JSON API answers what the command line prints for the same request,
// byte for byte, and refuses bad requests with a JSON error and a 4xx.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/creature_fixture.h"
#include "support/web_client.h"

namespace bestiaron::testing {
namespace {

const std::filesystem::path kData = std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";

// One request and the command that must print the same bytes. `target` goes out as it stands, so
// names outside ASCII are passed through percent() first, while `args` holds them raw.
struct SameAsCommand {
  std::string target;
  std::vector<std::string> args;  // of bestiaron, without --data-dir
  // Only the start of the reply's header has to match this, so a parameter after it, such as a
  // charset, is allowed.
  std::string contentType;
};

TEST(WebApi, AnswersWhatTheCommandLinePrints) {
  RunningServer server(kData);
  // Each roll here gives its seed, as two separate runs could not otherwise be compared byte for
  // byte. 4294967295 is the largest 32-bit value; the refusals further down try the next number
  // up.
  const std::vector<SameAsCommand> cases = {
      {"/api/roll?c=1:17&seed=2026",
       {"roll", "1:17", "--seed", "2026", "--format", "json"},
       "application/x-ndjson"},
      {"/api/roll?c=" + percent("灰色狼x2") + "&c=1:1&seed=7&chaos=off",
       {"roll", "灰色狼x2", "1:1", "--seed", "7", "--chaos", "off", "--format", "json"},
       "application/x-ndjson"},
      // A creature named twice is rolled twice.
      {"/api/roll?c=1:1&c=1:1&seed=3",
       {"roll", "1:1", "1:1", "--seed", "3", "--format", "json"},
       "application/x-ndjson"},
      {"/api/roll?c=1:3&seed=1&count=3&explain=on",
       {"roll", "1:3", "--seed", "1", "--count", "3", "--explain", "--format", "json"},
       "application/x-ndjson"},
      {"/api/roll?c=1:3&c=3:5x2&seed=99&format=csv",
       {"roll", "1:3", "3:5x2", "--seed", "99", "--format", "csv"},
       "text/csv"},
      {"/api/roll?c=3:5&seed=4294967295&count=2&format=markdown",
       {"roll", "3:5", "--seed", "4294967295", "--count", "2", "--format", "markdown"},
       "text/markdown"},
      {"/api/stats?c=3:4", {"stats", "3:4", "--format", "json"}, "application/json"},
      {"/api/stats?c=" + percent("人間の騎士") + "&chaos=off",
       {"stats", "人間の騎士", "--chaos", "off", "--format", "json"},
       "application/json"},
      {"/api/find?q=" + percent("狼"), {"find", "狼", "--format", "json"}, "application/json"},
      // Full-width letters fold as in find.
      {"/api/find?q=" + percent("ＺＸ"), {"find", "ＺＸ", "--format", "json"}, "application/json"},
      {"/api/list?category=3", {"list", "3", "--format", "json"}, "application/json"},
  };
  for (const SameAsCommand& c : cases) {
    SCOPED_TRACE(c.target);
    // A copy, because the cases are const and the data folder is appended. Both sides must read
    // the same data for their output to agree.
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", kData.string()});
    const RunResult expected = runBestiaron(args);
    // The assertion leaves the whole test, not just this case: with a failed command there is no
    // output worth comparing.
    ASSERT_EQ(expected.status, 0) << expected.err;
    const HttpReply reply = request(server, c.target);
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, expected.out);
    // rfind with position 0 can match only at the very start, so 0 means "begins with" and
    // anything else gives npos.
    EXPECT_EQ(reply.header("content-type").rfind(c.contentType, 0), 0u)
        << reply.header("content-type");
  }
}

// The printable page as `--format html` writes it but for the roll-again
// line, which shows the command without the server's folder.
TEST(WebApi, PageIsTheCommandsPageWithItsOwnRollAgainLine) {
  RunningServer server(kData);
  // The seed is fixed so that both pages show the same creatures and can differ only in the
  // roll-again line.
  const RunResult expected = runBestiaron({"roll", "1:17", "3:4x2", "--seed", "2026", "--format",
                                           "html", "--data-dir", kData.string()});
  ASSERT_EQ(expected.status, 0);
  const HttpReply reply = request(server, "/api/page?c=1:17&c=3:4x2&seed=2026");
  ASSERT_EQ(reply.status, 200);
  // Gives the offsets where the line begins and where its closing tag begins. The closing tag is
  // therefore left out of the middle piece and compared with the rest of the page.
  auto rollAgain = [](const std::string& page) {
    const std::size_t at = page.find("<p>もう一度振るには：");
    return std::make_pair(at, page.find("</p>\n", at));
  };
  const auto [from, to] = rollAgain(expected.out);
  const auto [replyFrom, replyTo] = rollAgain(reply.body);
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(reply.body.substr(replyFrom, replyTo - replyFrom),
            "<p>もう一度振るには：<code>bestiaron roll --seed 2026 --format html 1:17 "
            "3:4x2</code>");
  // The text before the line and the text from its closing tag on are compared separately, because
  // the two lines differ in length and the offsets after them do not agree.
  EXPECT_EQ(reply.body.substr(0, replyFrom), expected.out.substr(0, from));
  EXPECT_EQ(reply.body.substr(replyTo), expected.out.substr(to));
  EXPECT_EQ(reply.body.find(kData.string()), std::string::npos);
}

TEST(WebApi, WithoutASeedTheServerPicksOneAndSaysWhich) {
  RunningServer server(kData);
  const HttpReply first = request(server, "/api/roll?c=1:17&count=2");
  ASSERT_EQ(first.status, 200);
  const std::string seed = first.header("x-bestiaron-seed");
  // The seed is pasted into the next request, so an empty one must stop the test here.
  ASSERT_FALSE(seed.empty());
  // With count=2 the body holds several JSON lines and would not parse as one document, so only
  // the text before the first newline is read. dump() turns the number back into digits to compare
  // with the header's text.
  EXPECT_EQ(nlohmann::json::parse(first.body.substr(0, first.body.find('\n')))["seed"].dump(),
            seed);
  // The announced seed must be enough to repeat the whole answer, not just its first line.
  EXPECT_EQ(request(server, "/api/roll?c=1:17&count=2&seed=" + seed).body, first.body);
  EXPECT_NE(request(server, "/api/roll?c=1:17&count=2").header("x-bestiaron-seed"), seed);
}

TEST(WebApi, RefusesBadRequestsWithAJsonError) {
  RunningServer server(kData);
  std::string manyRefs;
  // 65 references, one more than the 64 the message names.
  for (int k = 0; k < 65; ++k) manyRefs += "c=1:1&";
  // Target, status and a piece of the error message. 404 is for a creature or page that does not
  // exist, 400 for a request that is itself wrong. Limits are tried one past the edge: 5000 and
  // 5001 individuals make 10001, so the limit of 10000 holds for the sum over all references, not
  // for each one.
  const std::vector<std::tuple<std::string, int, std::string>> cases = {
      {"/api/roll?c=1:99&seed=1", 404, "no creature 99"},
      {"/api/roll?c=" + percent("存在しない名前"), 404, "no creature's name holds"},
      {"/api/roll?c=" + percent("の"), 400, "matches"},
      {"/api/roll?c=1:1&seed=-1", 400, "seed"},
      {"/api/roll?c=1:1&seed=4294967296", 400, "seed"},
      {"/api/roll?c=1:1&seed=12a", 400, "seed"},
      {"/api/roll?c=1:1&seed=1&seed=2", 400, "once"},
      {"/api/roll?c=1:1&count=0", 400, "count"},
      {"/api/roll?c=1:1&count=10001", 400, "count"},
      {"/api/roll?c=1:1x10001", 400, "10000 individuals"},
      {"/api/roll?c=1:1x5000&c=1:2x5001", 400, "10000 individuals"},
      // The count as the reference is read: full-width, capital.
      {"/api/roll?c=" + percent("灰色狼ｘ１０００１"), 400, "10000 individuals"},
      {"/api/roll?c=1:1X10001", 400, "10000 individuals"},
      {"/api/roll?c=1:1x2&count=3", 400, "--count"},
      {"/api/roll?c=1:1&count=1001&explain=on", 400, "1000 individuals"},
      {"/api/roll?" + manyRefs, 400, "64 creatures"},
      {"/api/roll", 400, "give a creature"},
      {"/api/roll?c=1:1&chaos=maybe", 400, "chaos"},
      {"/api/roll?c=1:1&format=sheet", 400, "format"},
      {"/api/roll?c=1:1&png=x.png", 400, "unknown parameter png"},
      // A name of DEL and a C1 control, which JSON would carry raw.
      {"/api/roll?c=1:1&p%7F%C2%9B=1", 400, "unknown parameter p\\x7F\\u009B"},
      // A reference is a name or a number, never a path.
      {"/api/roll?c=" + percent("../../../etc/passwd"), 404, "no creature's name holds"},
      {"/api/stats?c=" + percent("/etc/ZX_1.ZXM"), 404, "no creature's name holds"},
      {"/api/roll?c=%FF", 400, "UTF-8"},
      {"/api/roll?c=1%3A1%1B", 400, "control"},
      {"/api/page?c=1:1&format=csv", 400, "unknown parameter format"},
      {"/api/stats?c=1:1x2", 400, "without xCOUNT"},
      {"/api/stats", 400, "give a creature"},
      {"/api/find", 400, "q=TEXT"},
      {"/api/list?category=4", 400, "category"},
      {"/api/nothing", 404, "no such page"},
  };
  for (const auto& [target, status, fragment] : cases) {
    SCOPED_TRACE(target);
    const HttpReply reply = request(server, target);
    EXPECT_EQ(reply.status, status);
    // With exceptions off, a body that is not JSON becomes a discarded value, which fails
    // is_object() below and gets printed instead of ending the test with a parse error.
    const auto body = nlohmann::json::parse(reply.body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << reply.body;
    // A missing "error" member reads as the empty string, which holds none of the fragments, so it
    // fails here too.
    EXPECT_NE(body.value("error", "").find(fragment), std::string::npos) << reply.body;
    // An error must not tell the client where the server keeps its data.
    EXPECT_EQ(reply.body.find(kData.string()), std::string::npos) << reply.body;
  }
}

}  // namespace
}  // namespace bestiaron::testing
