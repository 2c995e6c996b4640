// The kept encounters and the tracker through the API: each route answers
// what its command prints, byte for byte; a change is a POST that the guard
// refuses from elsewhere or without the token, and a refused or bad request
// changes nothing in the store.
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "support/creature_fixture.h"
#include "support/temp_dir.h"
#include "support/web_client.h"

namespace bestiaron::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kData = fs::path(BESTIARON_SOURCE_DIR) / "data";
// Not ASCII, so it has to go through percent() wherever it is put in an address or a form body; on
// the command line it is passed as it is.
const std::string kName = "森の待ち伏せ";

// A form body: name=value&…, every value percent-encoded.
std::string form(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  // Fields keep their order and a name may come more than once, which the routes rely on: the
  // words of an action are sent as a run of `a` fields. The names themselves are not encoded, so
  // they must be plain.
  for (const auto& [name, value] : fields)
    body += (body.empty() ? "" : "&") + name + "=" + percent(value);
  return body;
}

// One server and two stores: `web` belongs to the server, `cli` is for commands alone. The order
// of the members matters. Each initializer uses the ones above it, and as destruction runs
// backwards the server is gone before the directory that holds its store.
struct Fixture {
  TempDir dir;
  fs::path web = dir.file("web.db"), cli = dir.file("cli.db");
  RunningServer server{kData, {}, false, "127.0.0.1", web};
  std::string own = "http://" + server.hostHeader();

  // Without headers the request carries the server's own Origin, so the guard lets it through. A
  // POST with no Origin at all can't be sent this way; the last test calls request() for that.
  HttpReply post(const std::string& path, const std::vector<std::pair<std::string, std::string>>& f,
                 std::multimap<std::string, std::string> headers = {}) {
    if (headers.empty()) headers = {{"Origin", own}};
    return request(server, path, headers, "POST", form(f), "application/x-www-form-urlencoded");
  }
  // Takes `args` by value because it appends the store to them. A command that needs the creature
  // files must bring its own --data-dir.
  RunResult command(std::vector<std::string> args, const fs::path& store) {
    args.insert(args.end(), {"--store", store.string()});
    return runBestiaron(args);
  }
  // The reply's body with its status unchecked, meant for comparing before and after. The
  // encounter must have been kept first, as the route answers 404 for a name it doesn't know.
  std::string version() {
    return request(server, "/api/fight/version?name=" + percent(kName)).body;
  }
};

TEST(WebStoreApi, EveryRouteAnswersWhatItsCommandPrints) {
  Fixture f;
  // Kept through the page's POST and through the command line, on two stores.
  const HttpReply kept = f.post("/api/keep", {{"name", kName},
                                              {"c", "灰色狼x2"},
                                              {"c", "1:1:nochaos"},
                                              {"seed", "11"},
                                              {"note", "橋の下"}});
  // The same creatures, note and seed as the POST, so the two rolls can be equal byte for byte;
  // the seed is what makes them repeatable. Each `c` field is one creature argument here, in the
  // same order.
  const RunResult keep =
      f.command({"keep", kName, "灰色狼x2", "1:1:nochaos", "--seed", "11", "--note", "橋の下",
                 "--format", "json", "--data-dir", kData.string()},
                f.cli);
  ASSERT_EQ(keep.status, 0) << keep.err;
  ASSERT_EQ(kept.status, 200) << kept.body;
  EXPECT_EQ(kept.body, keep.out);
  // rfind(x, 0) == 0 asks whether the text starts with x, so a charset after the type doesn't
  // matter.
  EXPECT_EQ(kept.header("content-type").rfind("application/x-ndjson", 0), 0u);
  EXPECT_EQ(kept.header("x-bestiaron-seed"), "11");

  // Each action on both stores: the same line, and show the same after it.
  struct Step {
    // The first word becomes the `action` field and the others an `a` field each: hit 1 8 5 is
    // sent as action=hit with a=1, a=8 and a=5.
    std::vector<std::string> words;  // the action and its words
    // Sent as through=on in the form and as --through-armour on the command line.
    bool through = false;
  };
  // The checks after the loop depend on this order. The two undos take back "remove 3" and then
  // "in 2", so participant 3 is in the list again and 2 is out of the fight, while the single
  // "round" stands.
  const std::vector<Step> steps = {
      {{"hit", "1", "8", "5"}, true},
      {{"hit", "1", "頭部", "3"}},
      {{"heal", "1", "8", "2"}},
      {{"armour", "2", "1", "4"}},
      {{"spend", "1", "mp", "3"}},
      {{"spend", "1", "fp", "-2"}},
      {{"note", "3", "足を引きずる"}},
      {{"out", "2"}},
      {{"pc", "アリス", "7"}},
      {{"note", "アリス", "<b>&\"'"}},
      {{"round"}},
      {{"in", "2"}},
      {{"remove", "3"}},
      {{"undo"}},
      {{"undo"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.words.front() + (s.words.size() > 1 ? " " + s.words[1] : ""));
    std::vector<std::pair<std::string, std::string>> fields = {{"name", kName},
                                                               {"action", s.words.front()}};
    for (std::size_t k = 1; k < s.words.size(); ++k) fields.emplace_back("a", s.words[k]);
    if (s.through) fields.emplace_back("through", "on");
    // Read before the POST. The command further down works on the other store, so a new version
    // can come from the POST alone.
    const std::string before = f.version();
    const HttpReply done = f.post("/api/track", fields);
    std::vector<std::string> args = {"track", kName};
    args.insert(args.end(), s.words.begin(), s.words.end());
    if (s.through) args.push_back("--through-armour");
    const RunResult tracked = f.command(args, f.cli);
    // Fatal, because once a step fails on one side the stores differ and each later comparison
    // would fail too.
    ASSERT_EQ(tracked.status, 0) << tracked.err;
    EXPECT_EQ(done.status, 200) << done.body;
    EXPECT_EQ(done.body, tracked.out);
    EXPECT_EQ(done.header("content-type").rfind("text/plain", 0), 0u);
    EXPECT_NE(f.version(), before);  // what an open page polls
  }

  // The reads, against the commands on the same store.
  const std::vector<std::pair<std::string, std::vector<std::string>>> reads = {
      {"/api/encounters", {"encounters", "--format", "json"}},
      {"/api/encounter?name=" + percent(kName), {"show", kName, "--format", "json"}},
      // The name folded as the store folds it.
      {"/api/encounter?name=" + percent("  森の待ち伏せ"), {"show", kName, "--format", "json"}},
  };
  for (const auto& [target, args] : reads) {
    SCOPED_TRACE(target);
    // On the server's own store this time, so server and command describe the same data.
    const RunResult expected = f.command(args, f.web);
    ASSERT_EQ(expected.status, 0) << expected.err;
    const HttpReply reply = request(f.server, target);
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body, expected.out);
  }
  // The loop compared two readers of one store; this compares the two stores, and so shows that
  // all the steps together had the same effect through the API as through the commands.
  EXPECT_EQ(request(f.server, "/api/encounter?name=" + percent(kName)).body,
            f.command({"show", kName, "--format", "json"}, f.cli).out);

  // The fight as the tracker screen orders it: a PC takes its place by SR.
  const nlohmann::json fight =
      nlohmann::json::parse(request(f.server, "/api/fight?name=" + percent(kName)).body);
  // A fight starts in round 1 and one "round" was played; neither undo reached back to it.
  EXPECT_EQ(fight["round"], 2);
  std::vector<std::string> order;
  for (const auto& p : fight["participants"])
    order.push_back(p.contains("pc") ? p["pc"].get<std::string>()
                                     : std::to_string(p["number"].get<int>()));
  // Two wolves, the creature 1:1 brought back by the undo, and the PC.
  EXPECT_EQ(order.size(), 4u);
  EXPECT_NE(std::find(order.begin(), order.end(), "アリス"), order.end());
  // Those out of the fight (2, after the undo of its "in") at the end.
  EXPECT_EQ(order.back(), "2");
  // Stops before the last entry, the one out of the fight, which stands at the end whatever its
  // strike rank. With four entries the pairs compared are 0 with 1 and 1 with 2.
  for (std::size_t k = 1; k + 1 < order.size(); ++k)
    EXPECT_LE(fight["participants"][k - 1]["strikeRank"].get<double>(),
              fight["participants"][k]["strikeRank"].get<double>());
  // A PC may have no number, so the default 0 keeps it from matching. Participant 1 is never
  // removed, so the search finds it; the result refers into `fight`, which must outlive it.
  const auto& wolf =
      *std::find_if(fight["participants"].begin(), fight["participants"].end(),
                    [](const nlohmann::json& p) { return p.value("number", 0) == 1; });
  // Index 7 is location 8, counted from 1. The hit of 5 through armour costs 5, the hit of 3 on 頭部
  // loses 2 to the armour and costs 1, and 2 are healed: 4 below the rolled value.
  EXPECT_EQ(wolf["hitLocations"][7]["hitPoints"].get<double>(),
            wolf["hitLocations"][7]["rolledHitPoints"].get<double>() - 5 - (3 - 2) + 2);
  EXPECT_EQ(wolf["magicPoints"].get<double>(), wolf["rolledMagicPoints"].get<double>() - 3);
}

TEST(WebStoreApi, ABadRequestIsAJsonErrorAndChangesNothing) {
  Fixture f;
  ASSERT_EQ(f.post("/api/keep", {{"name", kName}, {"c", "3:4x2"}, {"seed", "1"}}).status, 200);
  // Version and text are taken once here and compared after all the cases, so a single refused
  // request that wrote something would show.
  const std::string before = f.version();
  const std::string shown = request(f.server, "/api/encounter?name=" + percent(kName)).body;
  // The requests carry the right Origin and so pass the guard; what is refused is their content.
  // The status is 404 where the encounter or the creature doesn't exist and 400 for the rest.
  struct Bad {
    std::string path;
    std::vector<std::pair<std::string, std::string>> fields;
    int status;
    std::string message;  // a part of it
  };
  // Participant "9" can't exist, since 3:4x2 makes two. The case with 1:1x9999 twice asks for
  // 19998 individuals, a limit counted over the whole request.
  const std::vector<Bad> cases = {
      {"/api/track",
       {{"name", kName}, {"action", "hit"}, {"a", "9"}, {"a", "1"}, {"a", "3"}},
       400,
       "no participant \"9\""},
      {"/api/track",
       {{"name", kName}, {"action", "hit"}, {"a", "1"}, {"a", "尻尾"}, {"a", "3"}},
       400,
       "its locations:"},
      {"/api/track",
       {{"name", kName}, {"action", "hit"}, {"a", "1"}, {"a", "1"}, {"a", "x"}},
       400,
       "whole number"},
      {"/api/track",
       {{"name", kName}, {"action", "spend"}, {"a", "1"}, {"a", "mp"}, {"a", "999"}},
       400,
       "only"},
      {"/api/track",
       {{"name", kName}, {"action", "heal"}, {"a", "1"}, {"a", "1"}, {"a", "1"}, {"through", "on"}},
       400,
       "hit only"},
      // Without an action, track would open its screen.
      {"/api/track", {{"name", kName}}, 400, "give an action"},
      {"/api/track", {{"name", kName}, {"action", "--help"}}, 400, "give an action"},
      {"/api/track", {{"name", "無い遭遇"}, {"action", "round"}}, 404, "no encounter"},
      {"/api/track", {{"action", "round"}}, 400, "name"},
      {"/api/keep", {{"name", kName}, {"c", "3:4"}}, 400, "kept already"},
      {"/api/keep", {{"name", "新しい"}, {"c", "3:999"}}, 404, "no creature 999"},
      {"/api/keep", {{"name", "新しい"}}, 400, "give a creature"},
      {"/api/keep",
       {{"name", "新しい"}, {"c", "1:1x9999:nochaos"}, {"c", "1:1x9999:nochaos"}},
       400,
       "individuals per request"},
      {"/api/keep", {{"name", "a\x01"}, {"c", "1:1"}}, 400, "control"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.message);
    const HttpReply reply = f.post(c.path, c.fields);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    // With exceptions turned off, a reply that isn't JSON gives a discarded value. That is no
    // object, so the next check fails and prints the body instead of throwing.
    const nlohmann::json error = nlohmann::json::parse(reply.body, nullptr, false);
    ASSERT_TRUE(error.is_object()) << reply.body;
    EXPECT_NE(error.value("error", "").find(c.message), std::string::npos) << reply.body;
  }
  for (const std::string& target :
       {"/api/encounter?name=" + percent("無い"), std::string("/api/fight?name=x"),
        std::string("/api/fight/version?name=x")})
    EXPECT_EQ(request(f.server, target).status, 404) << target;
  // The name is a good one; the parameter the route doesn't know is enough for a 400.
  EXPECT_EQ(request(f.server, "/api/fight?name=" + percent(kName) + "&x=1").status, 400);
  EXPECT_EQ(f.version(), before);
  EXPECT_EQ(request(f.server, "/api/encounter?name=" + percent(kName)).body, shown);
  // The refused keeps used a new name, which neither the version nor the text of the first
  // encounter would reveal, so the list is searched for it.
  EXPECT_EQ(request(f.server, "/api/encounters").body.find("新しい"), std::string::npos);
}

// Two tablets and a terminal at once: every action is taken, none lost.
TEST(WebStoreApi, ActionsAtOnceAreAllTaken) {
  Fixture f;
  ASSERT_EQ(f.post("/api/keep", {{"name", kName}, {"c", "3:4x2"}, {"seed", "1"}}).status, 200);
  constexpr int kThreads = 4, kEach = 10;
  // Atomic because the threads and the main one all add to it.
  std::atomic<int> refused{0};
  std::vector<std::thread> tablets;
  for (int t = 0; t < kThreads; ++t)
    tablets.emplace_back([&] {
      for (int k = 0; k < kEach; ++k)
        if (f.post("/api/track", {{"name", kName}, {"action", "round"}}).status != 200) ++refused;
    });
  // Runs while the threads are still posting, on the server's own store, so commands and requests
  // compete for the same file.
  for (int k = 0; k < kEach; ++k)
    if (f.command({"track", kName, "round"}, f.web).status != 0) ++refused;
  // Must come before the reads below, which need the final count, and before `f` and `refused`,
  // which the threads hold by reference, go away.
  for (auto& t : tablets) t.join();
  EXPECT_EQ(refused, 0);
  const nlohmann::json fight =
      nlohmann::json::parse(request(f.server, "/api/fight?name=" + percent(kName)).body);
  // Four threads and the command line with 10 actions each make 50; the keep is not counted. The
  // round, starting at 1, ends at 51.
  EXPECT_EQ(fight["actions"], (kThreads + 1) * kEach);
  EXPECT_EQ(fight["round"], 1 + (kThreads + 1) * kEach);
}

TEST(WebStoreApi, AChangeFromElsewhereOrWithoutTheTokenTouchesNothing) {
  TempDir dir;
  const fs::path store = dir.file("s.db");
  ASSERT_EQ(runBestiaron({"keep", kName, "3:4", "--seed", "1", "--store", store.string(),
                          "--data-dir", kData.string()})
                .status,
            0);
  // Reads the store through commands, not through a server, so the guard has no part in it. The
  // encounter's text would show a changed fight, the list an added encounter.
  const auto showNow = [&] {
    return runBestiaron({"show", kName, "--format", "json", "--store", store.string()}).out +
           runBestiaron({"encounters", "--format", "json", "--store", store.string()}).out;
  };
  const std::string before = showNow();
  const std::string keep = form({{"name", "別の"}, {"c", "1:1"}});
  const std::string track = form({{"name", kName}, {"action", "round"}});
  const std::string type = "application/x-www-form-urlencoded";

  RunningServer open(kData, {}, false, "127.0.0.1", store);
  // The empty string stands for no Origin header at all. "null" is what browsers send for an
  // opaque origin, and the last is a local address that is not this server's.
  for (const std::string& origin : {std::string(), std::string("http://attacker.example"),
                                    std::string("null"), std::string("http://localhost:1")}) {
    SCOPED_TRACE(origin);
    std::multimap<std::string, std::string> headers;
    if (!origin.empty()) headers.emplace("Origin", origin);
    for (const auto& [path, body] : {std::pair{"/api/keep", keep}, {"/api/track", track}}) {
      EXPECT_EQ(request(open, path, headers, "POST", body, type).status, 403);
      // The same words in the address instead of the body.
      EXPECT_EQ(request(open, std::string(path) + "?" + body, headers, "POST", "", type).status,
                403);
    }
  }
  // A GET of a change's address changes nothing either.
  EXPECT_EQ(request(open, "/api/track?" + track).status, 404);

  // Token mode, on the same store as `open`, so one comparison at the end covers what both servers
  // refused.
  RunningServer guarded(kData, {}, true, "127.0.0.2", store);
  const std::string own = "http://" + guarded.hostHeader();
  std::smatch m;
  // A named string, because the match keeps iterators into the text it searched and would dangle
  // over a temporary.
  const std::string url = guarded.url();
  ASSERT_TRUE(std::regex_search(url, m, std::regex("token=([0-9a-f]+)")));
  const std::string token = m[1];
  // The Origin is right in both requests, which leaves the token as the reason for the 403: first
  // it is absent, then the cookie holds it with one character too many, so that a mere match of
  // its beginning would not do.
  for (const auto& [path, body] : {std::pair{"/api/keep", keep}, {"/api/track", track}}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(request(guarded, path, {{"Origin", own}}, "POST", body, type).status, 403);
    EXPECT_EQ(request(guarded, path,
                      {{"Origin", own},
                       {"Cookie",
                        "bestiaron_token_" + std::to_string(guarded.port()) + "=" + token + "0"}},
                      "POST", body, type)
                  .status,
              403);
  }
  EXPECT_EQ(request(guarded, "/api/encounters").status, 403);
  // Has to stand before the accepted request below, which does change the store.
  EXPECT_EQ(showNow(), before);
  // With the token and the server's own Origin the same request is taken.
  EXPECT_EQ(
      request(guarded, "/api/track?token=" + token, {{"Origin", own}}, "POST", track, type).status,
      200);
  // Shows as well that showNow() notices such a change, without which the equality above would
  // prove nothing.
  EXPECT_NE(showNow(), before);
}

}  // namespace
}  // namespace bestiaron::testing
