// The bounds the guard puts in front of httplib, each with a request or a
// connection past it: refused with its reason, the server still serving.
#include <gtest/gtest.h>

#include <memory>

#include "support/web_client.h"

namespace bestiaron::testing {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kData = std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";

// Bounds low enough for a few hundred bytes or a handful of connections to pass them. The bound
// for one address, 3, is below the one for all, 4, so the tests can tell the two refusals apart.
// The 600 ms for a request is well below the time-outs the tests give their exchanges.
web::ServerLimits smallLimits() {
  web::ServerLimits l;
  l.threads = 8;
  l.connections = 4;
  l.connectionsPerAddress = 3;
  l.headerLines = 8;
  l.headBytes = 1024;
  l.bodyBytes = 256;
  l.requestTime = 600ms;
  l.idleTime = 3000ms;
  return l;
}

// Brings two header lines of its own, Host and Connection, so 8 leaves room for six more.
// "Connection: close" makes the server end the exchange after its answer, so the client need not
// wait for its time-out.
std::string get(const RunningServer& s, const std::string& extraHeaders = {}) {
  return "GET /api/find?q=x HTTP/1.1\r\nHost: " + s.hostHeader() + "\r\n" + extraHeaders +
         "Connection: close\r\n\r\n";
}

TEST(WebLimits, RequestsPastABoundAreRefusedWithTheirReason) {
  RunningServer server(kData, smallLimits());
  // Each passes one bound only. The long header is 1200 letters against 1024 bytes, but just a
  // third line. The nine short ones make 11 lines against 8, but add only 72 bytes.
  std::string manyHeaders, longHeader = "X-Long: " + std::string(1200, 'a') + "\r\n";
  for (int k = 0; k < 9; ++k) manyHeaders += "X-" + std::to_string(k) + ": 1\r\n";
  const std::string body(300, 'b');
  // Carries the server's own Origin, so it is not refused with 403 for that. Its 300 bytes pass
  // the limit of 256.
  const std::string post = "POST /api/roll HTTP/1.1\r\nHost: " + server.hostHeader() +
                           "\r\nOrigin: http://" + server.hostHeader() +
                           "\r\nContent-Length: 300\r\nConnection: close\r\n\r\n" + body;
  const std::vector<std::tuple<std::string, std::string, int, std::string>> cases = {
      {"header lines", get(server, manyHeaders), 431, "header lines"},
      {"head bytes", get(server, longHeader), 431, "bytes"},
      {"body", post, 413, ""},
      {"request line", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 431, "bytes"},
      {"within the bounds", get(server), 200, "[]"},
  };
  // An empty reason is found in any answer, so the body case is checked by its status and the
  // error form alone.
  for (const auto& [what, bytes, status, reason] : cases) {
    SCOPED_TRACE(what);
    const std::string answer = rawExchange("127.0.0.1", server.port(), bytes, 3000ms);
    EXPECT_EQ(statusOf(answer), status) << answer.substr(0, 200);
    EXPECT_NE(answer.find(reason), std::string::npos) << answer.substr(0, 300);
    if (status != 200) {
      EXPECT_NE(answer.find("\r\n\r\n{\"error\":\""), std::string::npos) << answer;
    }
  }
}

// Each byte comes well within any read time-out, but the whole request
// never does.
TEST(WebLimits, ATrickledRequestIsCutOffAtItsDeadline) {
  // One byte goes out every 50 ms. The request has about 120 bytes, so it would take some six
  // seconds, while the deadline of 600 ms passes after about a dozen bytes.
  RunningServer server(kData, smallLimits());
  const auto start = std::chrono::steady_clock::now();
  const std::string answer =
      rawExchange("127.0.0.1", server.port(),
                  get(server, "X-Slow: " + std::string(40, 's') + "\r\n"), 4000ms, 1, 50ms);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(statusOf(answer), 408) << answer;
  EXPECT_NE(answer.find("\r\n\r\n{\"error\":\""), std::string::npos) << answer;
  // Leaves a slow machine ample time beyond the 600 ms, yet stays under the exchange's own 4000
  // ms, so a client that merely gave up does not pass.
  EXPECT_LT(took, 3000ms);
  EXPECT_EQ(statusOf(rawExchange("127.0.0.1", server.port(), get(server), 3000ms)), 200);
  // In a log line the status follows the closing quote of the request line, hence the quote in the
  // search.
  bool logged = false;
  for (const std::string& line : server.logLines())
    logged = logged || line.find("\" 408 ") != std::string::npos;
  EXPECT_TRUE(logged);
}

// Idle connections hold their places; one address cannot take them all,
// and all together cannot pass the cap.
TEST(WebLimits, ConnectionsAreCappedPerAddressAndInAll) {
  RunningServer server(kData, smallLimits());
  std::vector<std::unique_ptr<IdleConnection>> held;
  for (int k = 0; k < 3; ++k)
    held.push_back(std::make_unique<IdleConnection>("127.0.0.1", server.port()));
  // Waits until the server has counted all three; without this the next request could get in
  // before them and be served.
  server.awaitOpenConnections(3);
  // Three of four places are taken, so there is still room in all and only the bound for one
  // address can refuse this.
  const std::string fourth = rawExchange("127.0.0.1", server.port(), get(server), 3000ms);
  EXPECT_EQ(statusOf(fourth), 503) << fourth;
  EXPECT_NE(fourth.find("from one address"), std::string::npos);
  EXPECT_NE(fourth.find("\r\n\r\n{\"error\":\""), std::string::npos) << fourth;
  // Another address still gets in, up to the cap of all.
  EXPECT_EQ(
      statusOf(rawExchange("127.0.0.1", server.port(), get(server), 3000ms, 0, {}, "127.0.0.2")),
      200);
  held.push_back(std::make_unique<IdleConnection>("127.0.0.1", server.port(), "127.0.0.3"));
  server.awaitOpenConnections(4);
  // Comes from an address that holds nothing, so the refusal can only be for the total of 4.
  const std::string past =
      rawExchange("127.0.0.1", server.port(), get(server), 3000ms, 0, {}, "127.0.0.4");
  EXPECT_EQ(statusOf(past), 503) << past;
  EXPECT_NE(past.find("too many connections (4"), std::string::npos) << past;
  held.clear();
  // Their places free again once they close.
  bool served = false;
  // The server notices the closed connections some time after the client closes them, so the
  // request is tried up to 20 times with 50 ms between.
  for (int attempt = 0; attempt < 20 && !served; ++attempt) {
    served = statusOf(rawExchange("127.0.0.1", server.port(), get(server), 3000ms)) == 200;
    if (!served) std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(served);
}

}  // namespace
}  // namespace bestiaron::testing
