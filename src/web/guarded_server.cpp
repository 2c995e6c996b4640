// The guard in front of httplib's request parser: httplib's own accept loop
// hands each connection to process_and_close_socket, which this server
// replaces with a loop of its own over a stream that enforces the bounds.
#include "web/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "web/api.h"

namespace bestiaron::web {

namespace {

using Clock = std::chrono::steady_clock;

// The request the thread serves now was answered by the guard: httplib,
// whose reads then fail, goes on to answer it too (a 400 that is never
// sent) and to log that.
thread_local bool guardAnswered = false;

std::string numericAddress(const sockaddr_storage& addr) {
  char text[INET6_ADDRSTRLEN] = {};
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
  }
  return text;
}

int portOf(const sockaddr_storage& addr) {
  if (addr.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in*>(&addr)->sin_port);
  if (addr.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_port);
  return -1;
}

void endpoint(int fd, bool peer, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
                      : ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  if (rc != 0) return;
  ip = numericAddress(addr);
  port = portOf(addr);
}

int millisecondsUntil(Clock::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Sends every byte or fails; a peer that stops reading is given up on at
// `deadline`.
bool sendAll(int fd, const char* p, std::size_t n, Clock::time_point deadline) {
  while (n > 0) {
    const ssize_t sent = ::send(fd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      p += sent;
      n -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd w{fd, POLLOUT, 0};
      const int wait = millisecondsUntil(deadline);
      if (wait == 0 || ::poll(&w, 1, wait) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

// One connection's bytes for httplib: reads are buffered and counted, so
// that the head of each request is bounded in lines and bytes and the whole
// request in time.
class GuardedStream final : public httplib::Stream {
 public:
  GuardedStream(int fd, const ServerLimits& limits, AllowedMethods allowed)
      : fd_(fd), limits_(limits), head_(limits, std::move(allowed)) {}

  void beginRequest() {
    deadline_ = Clock::now() + limits_.requestTime;
    head_.begin();
  }
  bool buffered() const { return begin_ < end_; }
  int refusedWith() const { return refused_; }
  bool malformed() const { return head_.malformed(); }
  const std::string& requestLine() const { return head_.requestLine(); }

  bool is_readable() const override { return buffered(); }
  bool is_writable() const override {
    pollfd w{fd_, POLLOUT, 0};
    return refused_ == 0 && ::poll(&w, 1, static_cast<int>(limits_.writeTime.count())) > 0;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (refused_ != 0) return -1;
    if (!buffered() && !fill()) return failed_ ? -1 : 0;
    const std::size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    if (!head_.take(ptr, n)) {
      const HeadRefusal& r = head_.refusal();
      refuse(r.status, r.reason, r.allow);
      return -1;
    }
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (refused_ != 0) return -1;
    if (!sendAll(fd_, ptr, size, Clock::now() + limits_.writeTime)) return -1;
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    endpoint(fd_, true, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    endpoint(fd_, false, ip, port);
  }
  socket_t socket() const override { return fd_; }

  // Answers the request with `status` and stops the connection.
  void refuse(int status, const std::string& reason, const std::string& allow = {}) {
    if (refused_ != 0) return;
    refused_ = status;
    guardAnswered = true;
    const std::string response = refusalResponse(status, reason, allow);
    sendAll(fd_, response.data(), response.size(), Clock::now() + limits_.writeTime);
  }

 private:
  // Waits for more bytes until the request's deadline.
  bool fill() {
    begin_ = end_ = 0;
    for (;;) {
      const int wait = millisecondsUntil(deadline_);
      pollfd r{fd_, POLLIN, 0};
      const int ready = wait == 0 ? 0 : ::poll(&r, 1, wait);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        refuse(408, "the request did not arrive within " +
                        std::to_string(limits_.requestTime.count() / 1000) + " s");
        failed_ = true;
        return false;
      }
      const ssize_t got = ::recv(fd_, buffer_, sizeof buffer_, MSG_DONTWAIT);
      if (got > 0) {
        end_ = static_cast<std::size_t>(got);
        return true;
      }
      if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      failed_ = got < 0;
      return false;  // the peer closed
    }
  }

  int fd_;
  const ServerLimits& limits_;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
  Clock::time_point deadline_{};
  RequestHead head_;
  bool failed_ = false;
  int refused_ = 0;
};

}  // namespace

// The API's error form (web/api.h), whatever the address: the page reads
// every error as JSON, and a refusal here comes before a route is known.
std::string refusalResponse(int status, const std::string& reason, const std::string& allow) {
  const std::string body = errorJson(reason) + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
         "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + (allow.empty() ? "" : "Allow: " + allow + "\r\n") +
         "Connection: close\r\nX-Content-Type-Options: nosniff\r\n"
         "Content-Security-Policy: default-src 'none'\r\nReferrer-Policy: no-referrer\r\n"
         "X-Frame-Options: DENY\r\nCache-Control: no-store\r\n\r\n" +
         body;
}

GuardedServer::GuardedServer(const ServerLimits& limits) : limits_(limits) {
  const std::size_t threads = limits_.threads;
  new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  set_tcp_nodelay(true);
  // httplib's own options set SO_REUSEPORT, with which a second server on
  // the same port would be let in beside the first and take half of its
  // requests: only SO_REUSEADDR, so that a port in use is refused, and a
  // restart need not wait for the last connections' TIME_WAIT.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  set_payload_max_length(limits_.bodyBytes);
  set_keep_alive_max_count(limits_.requestsPerConnection);
}

GuardedServer& GuardedServer::Get(const std::string& pattern, Handler handler) {
  routes_.push_back({std::regex(pattern), false});
  httplib::Server::Get(pattern, std::move(handler));
  return *this;
}

GuardedServer& GuardedServer::Post(const std::string& pattern, Handler handler) {
  routes_.push_back({std::regex(pattern), true});
  httplib::Server::Post(pattern, std::move(handler));
  return *this;
}

// Matched as httplib matches its routes: the whole decoded path.
std::optional<std::string> GuardedServer::allowedAt(const std::string& path) const {
  bool get = false, post = false;
  for (const Route& route : routes_)
    if (std::regex_match(path, route.pattern)) (route.post ? post : get) = true;
  if (!get && !post) return std::nullopt;
  return get && post ? "GET, HEAD, POST" : get ? "GET, HEAD" : "POST";
}

bool GuardedServer::answeredByGuard() { return guardAnswered; }

void GuardedServer::finish() {
  finishing_ = true;
  stop();
}

bool GuardedServer::admit(const std::string& address, std::string& reason) {
  std::lock_guard lock(mutex_);
  if (finishing_) {
    reason = "the server is shutting down";
    return false;
  }
  if (open_ >= limits_.connections) {
    reason = "too many connections (" + std::to_string(limits_.connections) + " are open)";
    return false;
  }
  std::size_t& mine = openByAddress_[address];
  if (mine >= limits_.connectionsPerAddress) {
    reason = "too many connections from one address (" +
             std::to_string(limits_.connectionsPerAddress) + " are open)";
    return false;
  }
  ++mine;
  ++open_;
  return true;
}

void GuardedServer::release(const std::string& address) {
  std::lock_guard lock(mutex_);
  --open_;
  if (--openByAddress_[address] == 0) openByAddress_.erase(address);
}

// Waits for the first byte of the next request, in short steps, so that
// finish() ends an idle connection at once.
bool GuardedServer::waitForRequest(int fd, bool buffered) const {
  if (buffered) return true;
  const auto until = Clock::now() + limits_.idleTime;
  while (!finishing_) {
    const int wait = std::min(millisecondsUntil(until), 100);
    if (wait == 0) return false;
    pollfd r{fd, POLLIN, 0};
    const int ready = ::poll(&r, 1, wait);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

// A refusal may leave bytes of its request unread (the body of a 413, the
// rest of a head too long): closing then would make the kernel reset the
// connection, and a client that is still sending could lose the answer
// before it reads it. So the sending side is closed and what still comes is
// read and dropped, for a moment and a few bytes at most.
void GuardedServer::lingerAfterRefusal(int fd) const {
  ::shutdown(fd, SHUT_WR);
  const auto until = Clock::now() + std::chrono::milliseconds(500);
  char sink[4096];
  for (std::size_t dropped = 0; dropped < 256 * 1024;) {
    const int wait = millisecondsUntil(until);
    pollfd r{fd, POLLIN, 0};
    if (wait == 0 || ::poll(&r, 1, wait) <= 0) return;
    const ssize_t got = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) return;
    if (got > 0) dropped += static_cast<std::size_t>(got);
  }
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
  const int one = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string address;
  int port = 0;
  endpoint(sock, true, address, port);
  std::string reason;
  if (!admit(address, reason)) {
    const std::string response = refusalResponse(503, reason);
    sendAll(sock, response.data(), response.size(), Clock::now() + limits_.writeTime);
    if (refusalLog_) refusalLog_({address, "", 503});
  } else {
    GuardedStream stream(sock, limits_,
                         [this](const std::string& path) { return allowedAt(path); });
    for (std::size_t n = 0; n < limits_.requestsPerConnection; ++n) {
      if (!waitForRequest(sock, stream.buffered())) break;
      stream.beginRequest();
      guardAnswered = false;
      const bool last = n + 1 == limits_.requestsPerConnection || finishing_;
      bool closed = false;
      const bool served = process_request(stream, last, closed, [](httplib::Request&) {});
      if (stream.refusedWith() != 0 && refusalLog_)
        refusalLog_({address, stream.requestLine(), stream.refusedWith()});
      if (!served || closed || last || stream.refusedWith() != 0 || stream.malformed()) break;
    }
    if (stream.refusedWith() != 0 || stream.malformed()) lingerAfterRefusal(sock);
    release(address);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace bestiaron::web
