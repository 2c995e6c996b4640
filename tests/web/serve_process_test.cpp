// `bestiaron serve` as a user starts it: the URL on the first line, a log
// line per request, a port in use named, the token's URL and QR code, and
// SIGTERM answered once the request in flight is. Every wait is bounded.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "support/creature_fixture.h"
#include "support/temp_dir.h"

namespace bestiaron::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";

// The program with its standard output and error on pipes; killed when the
// test is done with it.
class ServeProcess {
 public:
  explicit ServeProcess(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> argv = {BESTIARON_EXE, "serve"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> c;
    for (std::string& a : argv) c.push_back(a.data());
    c.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      ::execv(c[0], c.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~ServeProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }
  // Standard output up to its `n`th line end, or what came within `limit`.
  std::string lines(int n, std::chrono::milliseconds limit = 5000ms) {
    return read(out_, n, limit);
  }
  std::string errorLines(int n, std::chrono::milliseconds limit = 5000ms) {
    return read(err_, n, limit);
  }
  void signal(int s) { ::kill(pid_, s); }
  // The exit status, or -1 if it did not end within `limit`.
  int wait(std::chrono::milliseconds limit = 5000ms) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return -1;
  }

 private:
  static std::string read(int fd, int n, std::chrono::milliseconds limit) {
    std::string text;
    const auto until = Clock::now() + limit;
    int seen = 0;
    while (seen < n) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char c;
      if (::read(fd, &c, 1) != 1) break;
      text += c;
      if (c == '\n') ++seen;
    }
    return text;
  }
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
};

// GET of `target` from `url`'s server through a socket of our own.
std::string get(const std::string& url, const std::string& target) {
  std::smatch m;
  if (!std::regex_search(url, m, std::regex("^http://([0-9.]+):([0-9]+)/"))) return {};
  const RunResult r = runProgram(
      {"curl", "-s", "-i", "--max-time", "20", "http://" + m[1].str() + ":" + m[2].str() + target});
  return r.out;
}

TEST(ServeCommand, PrintsItsUrlLogsRequestsAndEndsCleanlyOnSigterm) {
  ServeProcess serve({"--listen", "127.0.0.1:0", "--data-dir", kData});
  const std::string url = serve.lines(1);
  ASSERT_TRUE(std::regex_match(url, std::regex("http://127\\.0\\.0\\.1:[0-9]+/\n"))) << url;
  EXPECT_NE(get(url, "/api/find?q=x").find("HTTP/1.1 200"), std::string::npos);
  const std::string log = serve.errorLines(1);
  EXPECT_TRUE(std::regex_search(
      log,
      std::regex("^127\\.0\\.0\\.1 - - \\[[^\\]]+\\] \"GET /api/find\\?q=x HTTP/1\\.1\" 200 3\n$")))
      << log;
  // A request in flight: on a connection the server has taken (a first
  // request answered on it), the second's first half sent before the
  // signal, the rest after it.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(url, m, std::regex(":([0-9]+)/")));
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(std::stoi(m[1].str())));
  ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const std::string host = "Host: 127.0.0.1:" + m[1].str() + "\r\n";
  const std::string first = "GET /api/find?q=x HTTP/1.1\r\n" + host + "\r\n";
  ::send(fd, first.data(), first.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  auto until = Clock::now() + 5s;
  for (pollfd p{fd, POLLIN, 0}; answer.find("\r\n\r\n[]\n") == std::string::npos &&
                                Clock::now() < until && ::poll(&p, 1, 1000) > 0;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  answer.clear();
  const std::string head = "GET /api/roll?c=1:17&count=3&seed=1 HTTP/1.1\r\n" + host;
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  std::this_thread::sleep_for(200ms);
  serve.signal(SIGTERM);
  std::this_thread::sleep_for(200ms);
  ::send(fd, "\r\n", 2, MSG_NOSIGNAL);
  until = Clock::now() + 5s;
  for (pollfd p{fd, POLLIN, 0}; Clock::now() < until && ::poll(&p, 1, 1000) > 0;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  EXPECT_EQ(serve.wait(), 0);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("\"index\":3,"), std::string::npos);
}

TEST(ServeCommand, APortInUseIsNamed) {
  // Held by a program of its own, and by one that lets others share the
  // port (SO_REUSEPORT, as another server may): refused either way.
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "SO_REUSEPORT" : "plain");
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    if (shared) {
      ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes), 0);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    const std::string where = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    // Bounded: a server let in beside the holder would run on.
    const RunResult r = runProgram(
        {"timeout", "20", BESTIARON_EXE, "serve", "--listen", where, "--data-dir", kData});
    ::close(fd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot listen on " + where + ": the port is in use"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
  const RunResult bad = runBestiaron({"serve", "--listen", "nowhere:80"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("not an address"), std::string::npos) << bad.err;
}

TEST(ServeCommand, TokenModePrintsTheUrlWithItsTokenAndItsQrCode) {
  ServeProcess serve({"--listen", "127.0.0.2:0", "--token", "--data-dir", kData});
  const std::string out = serve.lines(4);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      out, m, std::regex("^http://127\\.0\\.0\\.2:[0-9]+/\\?token=[0-9a-f]{48}\n")))
      << out;
  EXPECT_NE(out.find("█"), std::string::npos);  // the code's light modules
  EXPECT_NE(get(m[0].str(), "/api/find?q=x").find("HTTP/1.1 403"), std::string::npos);
  serve.signal(SIGINT);
  EXPECT_EQ(serve.wait(), 0);
}

// The store it serves: --store, else $BESTIARON_STORE, as every store
// command reads it.
TEST(ServeCommand, ServesTheStoreItIsGiven) {
  TempDir dir;
  const std::string store = dir.file("kept.db").string(), other = dir.file("other.db").string();
  ASSERT_EQ(runBestiaron({"keep", "橋", "1:1", "--store", store, "--data-dir", kData}).status, 0);
  ASSERT_EQ(runBestiaron({"keep", "森", "1:1", "--store", other, "--data-dir", kData}).status, 0);
  ::setenv("BESTIARON_STORE", other.c_str(), 1);
  ServeProcess given({"--listen", "127.0.0.1:0", "--data-dir", kData, "--store", store});
  ServeProcess fromEnvironment({"--listen", "127.0.0.1:0", "--data-dir", kData});
  ::unsetenv("BESTIARON_STORE");
  const std::string a = get(given.lines(1), "/api/encounters");
  const std::string b = get(fromEnvironment.lines(1), "/api/encounters");
  EXPECT_NE(a.find("\"name\":\"橋\""), std::string::npos) << a;
  EXPECT_EQ(a.find("\"name\":\"森\""), std::string::npos) << a;
  EXPECT_NE(b.find("\"name\":\"森\""), std::string::npos) << b;
}

// Only `serve` loads the HTTP library (and the TLS one it brings).
TEST(ServeCommand, NoOtherCommandLoadsTheServersLibraries) {
  const RunResult ldd = runProgram({"ldd", BESTIARON_EXE});
  ASSERT_EQ(ldd.status, 0);
  for (const char* library : {"httplib", "libssl", "libcrypto", "qrencode"})
    EXPECT_EQ(ldd.out.find(library), std::string::npos) << library;
}

}  // namespace
}  // namespace bestiaron::testing
