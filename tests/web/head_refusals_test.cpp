// What the guard answers from a request's head alone, over a raw socket:
// a POST it would otherwise wait on (no length, a body past the limit), a
// method the server does not serve, each at once, in the API's error form
// and with the headers of every answer; and what it must still let through.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/web_client.h"

namespace bestiaron::testing {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kData = std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";

web::ServerLimits limits() {
  web::ServerLimits l;
  l.threads = 8;
  l.connections = 8;
  l.headerLines = 8;
  l.bodyBytes = 256;
  // Far above what an answer from the head takes: one that waited for the
  // body or the deadline shows in the time.
  l.requestTime = 4000ms;
  return l;
}

struct RawReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::chrono::milliseconds took{};
};

RawReply ask(const RunningServer& server, const std::string& bytes) {
  const auto start = std::chrono::steady_clock::now();
  const std::string answer = rawExchange("127.0.0.1", server.port(), bytes, 6000ms);
  RawReply reply;
  reply.took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  reply.status = statusOf(answer);
  const std::size_t end = answer.find("\r\n\r\n");
  if (end == std::string::npos) return reply;
  reply.body = answer.substr(end + 4);
  for (std::size_t from = answer.find("\r\n") + 2; from < end;) {
    const std::size_t eol = answer.find("\r\n", from);
    const std::string line = answer.substr(from, eol - from);
    std::string name = line.substr(0, line.find(':'));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    reply.headers[name] = line.substr(std::min(line.size(), name.size() + 2));
    from = eol + 2;
  }
  return reply;
}

// The API's error form, with the headers every answer carries, and the
// connection ended by the server (the exchange did not run to its limit).
void expectRefusal(RawReply reply, int status) {
  EXPECT_EQ(reply.status, status) << reply.body;
  EXPECT_EQ(reply.headers["content-type"], "application/json; charset=utf-8");
  const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
  ASSERT_TRUE(body.is_object()) << reply.body;
  EXPECT_TRUE(body.contains("error") && body["error"].is_string()) << reply.body;
  EXPECT_EQ(body.size(), 1u);
  EXPECT_EQ(reply.headers["content-security-policy"], "default-src 'none'");
  EXPECT_EQ(reply.headers["x-content-type-options"], "nosniff");
  EXPECT_EQ(reply.headers["connection"], "close");
  EXPECT_LT(reply.took, 2000ms);
}

std::string post(const RunningServer& server, const std::string& target, const std::string& headers,
                 const std::string& body = {}) {
  return "POST " + target + " HTTP/1.1\r\nHost: " + server.hostHeader() + "\r\nOrigin: http://" +
         server.hostHeader() + "\r\n" + headers + "\r\n" + body;
}

// Each sends only the head, or a part of the body: an answer that came only
// after the rest, or at the deadline, would fail the time.
TEST(WebHeadRefusals, APostWithoutALengthOrPastTheLimitIsAnsweredAtOnce) {
  RunningServer server(kData, limits());
  const std::vector<std::tuple<std::string, std::string, int, std::string>> cases = {
      {"no length", post(server, "/api/keep", ""), 411, "Content-Length"},
      {"no length, keep-alive", post(server, "/api/classic", "Connection: keep-alive\r\n"), 411,
       "Content-Length"},
      {"past the limit", post(server, "/api/keep", "Content-Length: 257\r\n"), 413, "256 bytes"},
      {"far past it", post(server, "/api/keep", "Content-Length: 184467440737095516160\r\n"), 413,
       "256 bytes"},
      {"past it, half sent", post(server, "/api/keep", "Content-Length: 100000\r\n", "name=a&"),
       413, "256 bytes"},
      {"not a number", post(server, "/api/keep", "Content-Length: 12a\r\n"), 400, "Content-Length"},
      {"two lengths", post(server, "/api/keep", "Content-Length: 0\r\nContent-Length: 9\r\n"), 400,
       "Content-Length"},
      {"another coding", post(server, "/api/keep", "Transfer-Encoding: gzip\r\n"), 400, "chunked"},
      {"chunked past the limit",
       post(server, "/api/classic", "Transfer-Encoding: chunked\r\n",
            "12c\r\n" + std::string(300, ' ') + "\r\n"),
       413, "256 bytes"},
  };
  for (const auto& [what, bytes, status, reason] : cases) {
    SCOPED_TRACE(what);
    RawReply reply = ask(server, bytes);
    expectRefusal(reply, status);
    EXPECT_NE(reply.body.find(reason), std::string::npos) << reply.body;
  }
  // Each logged once, with the guard's status (httplib, whose reads then
  // fail, logged a 400 of its own that it never sent).
  int logged = 0, refused = 0;
  for (const std::string& line : server.logLines()) {
    logged += line.find("\"POST /api/keep HTTP/1.1\"") != std::string::npos;
    refused += line.find("\"POST /api/keep HTTP/1.1\" 41") != std::string::npos;
  }
  EXPECT_EQ(logged, 7);
  EXPECT_EQ(refused, 4);
}

TEST(WebHeadRefusals, APostWithItsLengthOrChunkedStillReachesItsRoute) {
  RunningServer server(kData, limits());
  for (const auto& [what, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"length",
            post(server, "/api/classic", "Content-Length: 2\r\nConnection: close\r\n", "{}")},
           {"length at the limit",
            post(server, "/api/classic", "Content-Length: 256\r\nConnection: close\r\n",
                 "{}" + std::string(254, ' '))},
           {"chunked",
            post(server, "/api/classic", "Transfer-Encoding: chunked\r\nConnection: close\r\n",
                 "2\r\n{}\r\n0\r\n\r\n")},
       }) {
    SCOPED_TRACE(what);
    RawReply reply = ask(server, bytes);
    EXPECT_EQ(reply.status, 201) << reply.body;
    EXPECT_NE(reply.body.find("\"id\""), std::string::npos) << reply.body.substr(0, 200);
  }
  // An empty body is a length too.
  EXPECT_EQ(ask(server, post(server, "/api/classic",
                             "Content-Length: 0\r\nConnection: "
                             "close\r\n"))
                .status,
            201);
}

TEST(WebHeadRefusals, AMethodTheServerDoesNotServeIsRefusedWithTheAddressesMethods) {
  RunningServer server(kData, limits());
  const std::string session = "/api/classic/" + std::string(32, 'a');
  const std::vector<std::tuple<std::string, std::string, int, std::string>> cases = {
      {"OPTIONS", "/api/roll?c=1:1", 405, "GET, HEAD"},
      {"DELETE", "/api/keep", 405, "POST"},
      {"PUT", "/api/keep", 405, "POST"},
      {"PATCH", "/api/track", 405, "POST"},
      {"TRACE", "/", 405, "GET, HEAD"},
      {"CONNECT", "/api/find", 405, "GET, HEAD"},
      {"PRI", "/api/classic", 405, "POST"},
      {"PROPFIND", session, 405, "GET, HEAD"},
      {"DELETE", session + "/keys", 405, "POST"},
      {"X\x01Y", "/app.js", 405, "GET, HEAD"},
      {"OPTIONS", "*", 405, "GET, HEAD, POST"},
      {"DELETE", "/nothing", 404, ""},
  };
  for (const auto& [method, target, status, allow] : cases) {
    SCOPED_TRACE(method + " " + target);
    // Without an Origin, which the guard would refuse a change for: the
    // method is what is wrong.
    RawReply reply = ask(
        server, method + " " + target + " HTTP/1.1\r\nHost: " + server.hostHeader() + "\r\n\r\n");
    expectRefusal(reply, status);
    EXPECT_EQ(reply.headers["allow"], allow);
  }
  // What the server serves is served as before.
  const RawReply head = ask(server, "HEAD /api/find?q=x HTTP/1.1\r\nHost: " + server.hostHeader() +
                                        "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.body, "");
}

// httplib answers a request line it cannot read 400 and, left to itself,
// would read what follows as the next request: the connection ends.
TEST(WebHeadRefusals, ARequestLineHttplibCannotReadEndsTheConnection) {
  RunningServer server(kData, limits());
  const std::string next = "GET /api/find?q=x HTTP/1.1\r\nHost: " + server.hostHeader() +
                           "\r\nConnection: close\r\n\r\n";
  for (const std::string& line : std::vector<std::string>{
           "BAD\r\n", "GET /api/find?q=x HTTP/1.1\n", "GET /api/find?q=x HTTP/2.0\r\n",
           "GET /" + std::string(8200, 'a') + " HTTP/1.1\r\n"}) {
    SCOPED_TRACE(line.substr(0, 40));
    const std::string answer = rawExchange("127.0.0.1", server.port(), line + next, 3000ms);
    EXPECT_EQ(statusOf(answer) / 100, 4) << answer;
    EXPECT_EQ(answer.find("HTTP/1.1 ", 1), std::string::npos) << answer;
  }
}

// httplib ends a head only at CR LF alone, and skips a line that ends in a
// bare LF: counting stopped at such a line would let any number of header
// lines through after it.
TEST(WebHeadRefusals, HeaderLinesAreCountedAsHttplibReadsThem) {
  RunningServer server(kData, limits());
  const std::string get =
      "GET /api/find?q=x HTTP/1.1\r\nHost: " + server.hostHeader() + "\r\nConnection: close\r\n";
  std::string six;
  for (int k = 0; k < 6; ++k) six += "X-" + std::to_string(k) + ": 1\r\n";
  EXPECT_EQ(ask(server, get + six + "\r\n").status, 200);  // 8 lines: the bound
  expectRefusal(ask(server, get + six + "X-6: 1\r\n\r\n"), 431);
  expectRefusal(ask(server, get + "\n" + six + six + "\r\n"), 431);
  expectRefusal(ask(server, get + "\r\r\n" + six + six + "\r\n"), 431);
}

}  // namespace
}  // namespace bestiaron::testing
