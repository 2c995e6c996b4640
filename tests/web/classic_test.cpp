// The classic screen over HTTP: the session the server runs for a page
// shows, key for key, what the terminal's session shows for the same seed;
// its print/save answers downloads and writes nothing on the server; the
// sessions are bounded in number and end when idle; a change needs the
// server's own Origin.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/screen_dump.h"
#include "support/temp_dir.h"
#include "support/web_client.h"
#include "web/classic_session.h"
#include "web/classic_walk.h"

namespace bestiaron::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
// BESTIARON_SOURCE_DIR comes from the build, so the tests read the source tree's data whatever
// folder they are started in.
const fs::path kData = fs::path(BESTIARON_SOURCE_DIR) / "data";

// The Origin a browser sends for this server's own pages: scheme, host and port, with no slash at
// the end. The guard compares it with what a change brings.
std::string own(const RunningServer& server) { return "http://" + server.hostHeader(); }

// Sends a change as the server's own page would. A call with {} passes a JSON null, which goes out
// as an empty body and not as the text "null", so such calls also test a request with no settings.
HttpReply post(const RunningServer& server, const std::string& target, const json& body) {
  return request(server, target, {{"Origin", own(server)}, {"Content-Type", "application/json"}},
                 "POST", body.is_null() ? "" : body.dump());
}

// Each row, the last one too, ends in a newline, so the result can be compared whole with dumpText
// of the terminal's screen.
std::string rowsText(const json& view) {
  std::string out;
  for (const json& row : view["rows"]) out += row["text"].get<std::string>() + "\n";
  return out;
}

// The newline after each row counts here as well: expectTerminalScreen cuts the colours at 19 *
// (kScreenColumns + 1) on the save screen, which holds only if each row is kScreenColumns digits
// and one newline.
std::string rowsColours(const json& view) {
  std::string out;
  for (const json& row : view["rows"]) out += row["colours"].get<std::string>() + "\n";
  return out;
}

// The terminal runs the whole walk first and keeps a screen for each wait. The HTTP session then
// gets the same keys, one request each, and is compared before each key, so a difference is
// reported at the key where it first shows.
TEST(ClassicScreen, ShowsKeyForKeyWhatTheTerminalShowsForTheSameSeed) {
  RunningServer server(kData);
  for (const bool chaos : {true, false}) {
    SCOPED_TRACE(chaos ? "chaos on" : "chaos off");
    const TerminalWalk terminal = terminalWalk(kData, chaos);
    ASSERT_EQ(terminal.status, 0);
    // The loop below indexes terminal.seen by key, so a walk that ended early or waited once too
    // often has to stop the test here.
    ASSERT_EQ(terminal.seen.size(), kClassicWalk.size());
    HttpReply opened =
        post(server, "/api/classic", {{"seed", kClassicSeed}, {"chaos", chaos ? "on" : "off"}});
    ASSERT_EQ(opened.status, 201) << opened.body;
    json view = json::parse(opened.body);
    EXPECT_EQ(view["seed"], kClassicSeed);
    const std::string id = view["id"];
    int saved = 0;
    // At the top of turn i the view is the screen waiting for key i: the opening answer serves
    // turn 0, and the reply to key i serves turn i + 1.
    for (std::size_t i = 0; i < kClassicWalk.size(); ++i) {
      SCOPED_TRACE("before key " + std::to_string(i) + " " + kClassicWalk[i].first);
      saved += expectTerminalScreen(rowsText(view), rowsColours(view), terminal.seen[i]);
      EXPECT_FALSE(view["ended"]);
      // The inner braces make an array of one key. The server takes only an array there; a bare
      // string is among the refused bodies further down.
      const HttpReply pressed =
          post(server, "/api/classic/" + id + "/keys", {{"keys", {kClassicWalk[i].first}}});
      ASSERT_EQ(pressed.status, 200) << pressed.body;
      view = json::parse(pressed.body);
    }
    // One screen went through the looser comparison for the save message, the other 20 of the 21
    // matched in full. A 0 would mean the walk never reached print/save.
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(view["ended"]);
    EXPECT_EQ(rowsText(view), dumpText(terminal.last));  // the farewell
    if (!chaos) continue;
    // The farewell's two-column characters: one character each, over two
    // marked columns.
    const json& title = view["rows"][0];
    // In the marks, 1 is a character's first column and 2 its second, so "1212" is two wide
    // characters side by side.
    EXPECT_EQ(title["marks"].get<std::string>().substr(0, 4), "1212");
  }
}

// The server gets a copy of the data, so a file written there would show in the listing and leave
// the source tree as it was. The current folder is watched too, as a relative path would end up in
// it.
TEST(ClassicScreen, SaveGivesThreeDownloadsAndWritesNothingOnTheServer) {
  TempDir data;
  fs::copy(kData, data.path(), fs::copy_options::recursive);
  // One line for each entry, with its path and size, so added, removed and resized files show.
  // Sorting is needed because the iterator's order is unspecified, and folders count as 0 because
  // file_size is not meant for them.
  auto listing = [](const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      names.push_back(e.path().string() + " " +
                      std::to_string(e.is_regular_file() ? e.file_size() : 0));
    std::sort(names.begin(), names.end());
    return names;
  };
  // Both listings are taken before the server starts, so whatever it might write while starting
  // counts as well.
  const auto dataBefore = listing(data.path());
  const auto hereBefore = listing(fs::current_path());
  RunningServer server(data.path());
  const json view = json::parse(post(server, "/api/classic", {{"seed", kClassicSeed}}).body);
  const std::string id = view["id"];
  // Category 1, its first creature, the sheet, then print/save.
  const json saved =
      json::parse(post(server, "/api/classic/" + id + "/keys",
                       {{"keys", {"Enter", "Enter", "Enter", "Enter", "ArrowDown", "Enter"}}})
                      .body);
  EXPECT_NE(rowsText(saved).find("保存しました："), std::string::npos);
  // Stops the test on another count, because bodies[0] to bodies[2] are read below and rely on the
  // order text, page, picture.
  ASSERT_EQ(saved["files"].size(), 3u);
  std::vector<std::string> bodies;
  for (const json& f : saved["files"]) {
    const std::string name = f["name"];
    SCOPED_TRACE(name);
    EXPECT_NE(rowsText(saved).find(name), std::string::npos);  // the message names it
    const HttpReply file = request(server, f["href"]);
    ASSERT_EQ(file.status, 200);
    // rfind from position 0 can match only at the very start, so this asks for a header that
    // begins with "attachment;".
    EXPECT_EQ(file.header("content-disposition").rfind("attachment;", 0), 0u);
    bodies.push_back(file.body);
  }
  // The command repeats this session's seed, 4242. The text is matched only up to "--skip ", which
  // leaves the number after it open.
  EXPECT_NE(bodies[0].find("もう一度振るには：bestiaron roll 1 1 --seed 4242 --skip "),
            std::string::npos)
      << bodies[0];
  EXPECT_EQ(bodies[0].find(data.path().string()), std::string::npos);  // no folder of the server
  EXPECT_NE(bodies[1].find("<!DOCTYPE html>"), std::string::npos);
  // The escape ends before P, which is no hex digit, so this is four bytes: the start of the PNG
  // signature.
  EXPECT_EQ(bodies[2].substr(0, 4), "\x89PNG");
  EXPECT_EQ(listing(data.path()), dataBefore);
  EXPECT_EQ(listing(fs::current_path()), hereBefore);
}

TEST(ClassicScreen, RefusesBadRequestsAndChangesFromElsewhere) {
  RunningServer server(kData);
  // A real session, so that the bad key requests below fail for their body and not for an unknown
  // id, which would give 404.
  const std::string id = json::parse(post(server, "/api/classic", {}).body)["id"];
  // The seeds lie just outside 32 unsigned bits: -1 is below 0, and 4294967296 is 2^32, one past
  // the largest. The last three have a key name that is not known, keys that are no array, and a
  // body that is no object.
  for (const auto& [target, body] : std::vector<std::pair<std::string, json>>{
           {"/api/classic", {{"seed", -1}}},
           {"/api/classic", {{"seed", 4294967296}}},
           {"/api/classic", {{"chaos", "maybe"}}},
           {"/api/classic/" + id + "/keys", {{"keys", {"F1"}}}},
           {"/api/classic/" + id + "/keys", {{"keys", "Enter"}}},
           {"/api/classic/" + id + "/keys", json::array()},
       }) {
    SCOPED_TRACE(target + " " + body.dump());
    const HttpReply reply = post(server, target, body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_TRUE(json::parse(reply.body).contains("error"));
  }
  EXPECT_EQ(
      post(server, "/api/classic/" + std::string(32, '0') + "/keys", {{"keys", {"Enter"}}}).status,
      404);
  // The guard's checks on every change: no Origin, another one.
  for (const std::string& target : std::vector<std::string>{
           "/api/classic", "/api/classic/" + id + "/keys", "/api/classic/" + id + "/end"}) {
    SCOPED_TRACE(target);
    const std::string body = json{{"keys", {"Enter"}}}.dump();
    // Sent with request() and not post(), which would add the server's own Origin.
    EXPECT_EQ(request(server, target, {}, "POST", body).status, 403);
    EXPECT_EQ(request(server, target, {{"Origin", "http://attacker.example"}}, "POST", body).status,
              403);
  }
  // The session did not move.
  EXPECT_EQ(json::parse(request(server, "/api/classic/" + id).body)["waits"], 1);
  EXPECT_EQ(post(server, "/api/classic/" + id + "/end", {}).status, 204);
  EXPECT_EQ(request(server, "/api/classic/" + id).status, 404);

  // This server also asks for a token. post() sends the right Origin but no token, and the Origin
  // alone must not be enough.
  RunningServer tokenServer(kData, {}, true, "127.0.0.2");
  EXPECT_EQ(post(tokenServer, "/api/classic", {}).status, 403);
}

// Fills all 16 places, sees the next opening refused with 503, then ends one session from the
// middle and expects its place to be usable at once.
TEST(ClassicScreen, SessionsAreBoundedInNumber) {
  RunningServer server(kData);
  std::vector<std::string> ids;
  for (int i = 0; i < 16; ++i) {
    const HttpReply reply = post(server, "/api/classic", {{"seed", i}});
    ASSERT_EQ(reply.status, 201) << reply.body;
    ids.push_back(json::parse(reply.body)["id"]);
  }
  const HttpReply full = post(server, "/api/classic", {});
  EXPECT_EQ(full.status, 503);
  EXPECT_NE(json::parse(full.body)["error"].get<std::string>().find("16 classic screens"),
            std::string::npos);
  ASSERT_EQ(post(server, "/api/classic/" + ids[3] + "/end", {}).status, 204);
  EXPECT_EQ(post(server, "/api/classic", {}).status, 201);
}

TEST(ClassicScreen, AnIdleSessionEnds) {
  web::ClassicLimits limits;
  // With a single place, a second opening can succeed only if the first session was ended for it.
  limits.sessions = 1;
  limits.idleTime = std::chrono::hours(1);
  web::ClassicSessions busy(kData, limits);
  ASSERT_NE(busy.open(1, true).session, nullptr);
  EXPECT_EQ(busy.open(2, true).session, nullptr);  // the one place is in use

  limits.idleTime = std::chrono::milliseconds(0);  // idle at once
  web::ClassicSessions sessions(kData, limits);
  const auto first = sessions.open(1, true);
  ASSERT_NE(first.session, nullptr);
  const auto second = sessions.open(2, true);
  ASSERT_NE(second.session, nullptr);  // the first ended for it
  EXPECT_EQ(sessions.find(first.id), nullptr);

  // With no request at all, the server's own look ends an idle one.
  limits.idleTime = std::chrono::milliseconds(20);
  web::ClassicSessions quiet(kData, limits);
  ASSERT_NE(quiet.open(1, true).session, nullptr);
  // The wait is bounded, so a session that never ends fails the test and does not hang it.
  // Meanwhile only count() is called, no open() or find() that could end the session on the way.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (quiet.count() != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(quiet.count(), 0u);
}

}  // namespace
}  // namespace bestiaron::testing
