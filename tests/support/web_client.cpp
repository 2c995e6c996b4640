// The in-process server and the test's HTTP client.
#include "support/web_client.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace bestiaron::testing {

namespace {

using Clock = std::chrono::steady_clock;

// mutex and log are captured by reference and must outlive the server, which can log from the
// thread that runs it while the test reads the lines; hence the lock. Port 0 lets the system pick
// a free one.
web::ServeOptions optionsFor(const std::filesystem::path& dataDir, web::ServerLimits limits,
                             bool token, const std::string& host,
                             const std::filesystem::path& store, std::mutex& mutex,
                             std::vector<std::string>& log) {
  web::ServeOptions o;
  o.store = store;
  o.listen = {host, 0};
  o.dataDir = dataDir;
  o.token = token;
  o.limits = limits;
  o.log = [&mutex, &log](const std::string& line) {
    std::lock_guard lock(mutex);
    log.push_back(line);
  };
  return o;
}

int connectTo(const std::string& host, std::uint16_t port, const std::string& source) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  // Binding before connecting fixes the address the server sees as its peer. The local port stays
  // 0, so the system picks it.
  if (!source.empty()) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
      throw std::runtime_error("cannot bind to " + source);
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect to " + host);
  }
  return fd;
}

// Reads until the peer closes or `until`.
std::string readUntil(int fd, Clock::time_point until) {
  std::string out;
  char buffer[4096];
  for (;;) {
    // The time left is worked out anew each round, so a peer that sends a byte now and then cannot
    // stretch the wait. Less than a whole millisecond rounds down to 0 and ends it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

RunningServer::RunningServer(const std::filesystem::path& dataDir, web::ServerLimits limits,
                             bool token, const std::string& host,
                             const std::filesystem::path& store)
    : host_(host), server_(optionsFor(dataDir, limits, token, host, store, mutex_, log_)) {
  // bind() runs in the test's thread, before run() starts in the other: if it throws, the test
  // gets the exception, whereas one leaving the thread would end the process.
  server_.bind();
  thread_ = std::thread([this] { server_.run(); });
}

RunningServer::~RunningServer() {
  // finish() has to come first, because join() waits until run() returns. Destroying a thread that
  // was not joined would call std::terminate.
  server_.finish();
  thread_.join();
}

// Gives up silently when the time is over, so a test that depends on the count has to check it
// afterwards.
void RunningServer::awaitOpenConnections(std::size_t n) const {
  const auto until = Clock::now() + std::chrono::seconds(2);
  while (server_.openConnections() != n && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::vector<std::string> RunningServer::logLines() {
  std::lock_guard lock(mutex_);
  return log_;
}

// name must be in lower case, as request() stores the names. For a header sent more than once this
// gives one value; headers holds them all.
std::string HttpReply::header(const std::string& name) const {
  const auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

HttpReply request(const RunningServer& server, const std::string& target,
                  std::multimap<std::string, std::string> headers, const std::string& method,
                  const std::string& body, const std::string& contentType) {
  httplib::Client client(server.host(), server.port());
  client.set_connection_timeout(5);
  client.set_read_timeout(20);
  httplib::Headers sent;
  bool hostGiven = false;
  for (const auto& [name, value] : headers) {
    sent.emplace(name, value);
    hostGiven = hostGiven || name == "Host";
  }
  if (!hostGiven) sent.emplace("Host", server.hostHeader());
  httplib::Result result = method == "POST"
                               ? client.Post(target.c_str(), sent, body, contentType.c_str())
                               : client.Get(target.c_str(), sent);
  HttpReply reply;
  // With no connection or no answer in time, the reply keeps status 0.
  if (!result) return reply;
  reply.status = result->status;
  reply.body = result->body;
  for (const auto& [name, value] : result->headers) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    reply.headers.emplace(lower, value);
  }
  return reply;
}

std::string rawExchange(const std::string& host, std::uint16_t port, const std::string& bytes,
                        std::chrono::milliseconds limit, std::size_t piece,
                        std::chrono::milliseconds gap, const std::string& source) {
  const int fd = connectTo(host, port, source);
  // One deadline for sending and reading together, so slow pieces leave less time for the answer.
  const auto until = Clock::now() + limit;
  std::string answer;
  if (piece == 0) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  } else {
    // Ten bytes with a piece of 4 go out as 4, 4 and 2. readUntil fills the gap after each piece,
    // and the first bytes of an answer stop the sending.
    for (std::size_t at = 0; at < bytes.size() && Clock::now() < until; at += piece) {
      // With MSG_NOSIGNAL a peer that has closed makes send fail instead of ending the test with
      // SIGPIPE.
      if (::send(fd, bytes.data() + at, std::min(piece, bytes.size() - at), MSG_NOSIGNAL) < 0)
        break;
      // Whatever the server said meanwhile (it may cut the request off).
      answer += readUntil(fd, Clock::now() + gap);
      if (!answer.empty()) break;
    }
  }
  answer += readUntil(fd, until);
  ::close(fd);
  return answer;
}

IdleConnection::IdleConnection(const std::string& host, std::uint16_t port,
                               const std::string& source)
    : fd_(connectTo(host, port, source)) {}

IdleConnection::~IdleConnection() { ::close(fd_); }

std::string IdleConnection::received(std::chrono::milliseconds limit) {
  return readUntil(fd_, Clock::now() + limit);
}

int statusOf(const std::string& response) {
  // The three digits stand behind the 9 characters of the prefix, so 12 are needed: "HTTP/1.1 408"
  // gives 408.
  if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
  return std::stoi(response.substr(9, 3));
}

std::string percent(const std::string& value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    // A plain char can be negative from 0x80 up, which isalnum does not accept and which would
    // index hex out of range. As unsigned, the byte 0xE3 becomes %E3.
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '-' || c == '_' || c == '.' || c == '~' || c == ':') {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

}  // namespace bestiaron::testing
