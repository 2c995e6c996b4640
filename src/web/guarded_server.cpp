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

namespace bestiaron::web {

namespace {

using Clock = std::chrono::steady_clock;

const char* reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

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
  GuardedStream(int fd, const ServerLimits& limits) : fd_(fd), limits_(limits) {}

  void beginRequest() {
    deadline_ = Clock::now() + limits_.requestTime;
    inHead_ = true;
    headBytes_ = 0;
    headLines_ = 0;
    lineBytes_ = 0;
    requestLine_.clear();
  }
  bool buffered() const { return begin_ < end_; }
  int refusedWith() const { return refused_; }
  const std::string& requestLine() const { return requestLine_; }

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
    if (inHead_ && !countHead(ptr, n)) return -1;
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
  void refuse(int status, const std::string& reason) {
    if (refused_ != 0) return;
    refused_ = status;
    const std::string response = refusalResponse(status, reason);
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

  // Counts the head's bytes and lines as httplib takes them; false once a
  // bound is passed (the request is refused).
  bool countHead(const char* p, std::size_t n) {
    for (std::size_t k = 0; k < n && inHead_; ++k) {
      ++headBytes_;
      if (headLines_ == 0 && p[k] != '\r' && p[k] != '\n' && requestLine_.size() < 512)
        requestLine_ += p[k];
      if (p[k] == '\n') {
        if (lineBytes_ == 0 && headLines_ > 0) inHead_ = false;  // the empty line
        ++headLines_;
        lineBytes_ = 0;
      } else if (p[k] != '\r') {
        ++lineBytes_;
      }
    }
    if (headLines_ > limits_.headerLines + 1) {
      refuse(431, "more than " + std::to_string(limits_.headerLines) + " header lines");
      return false;
    }
    if (headBytes_ > limits_.headBytes) {
      refuse(431, "request line and headers longer than " + std::to_string(limits_.headBytes) +
                      " bytes");
      return false;
    }
    return true;
  }

  int fd_;
  const ServerLimits& limits_;
  char buffer_[4096];
  std::size_t begin_ = 0, end_ = 0;
  Clock::time_point deadline_{};
  bool inHead_ = true;
  bool failed_ = false;
  std::size_t headBytes_ = 0, headLines_ = 0, lineBytes_ = 0;
  int refused_ = 0;
  std::string requestLine_;
};

}  // namespace

std::string refusalResponse(int status, const std::string& reason) {
  const std::string body = reason + "\n";
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) +
         "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) +
         "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\n"
         "Content-Security-Policy: default-src 'none'\r\n\r\n" +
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
    GuardedStream stream(sock, limits_);
    for (std::size_t n = 0; n < limits_.requestsPerConnection; ++n) {
      if (!waitForRequest(sock, stream.buffered())) break;
      stream.beginRequest();
      const bool last = n + 1 == limits_.requestsPerConnection || finishing_;
      bool closed = false;
      const bool served = process_request(stream, last, closed, [](httplib::Request&) {});
      if (stream.refusedWith() != 0 && refusalLog_)
        refusalLog_({address, stream.requestLine(), stream.refusedWith()});
      if (!served || closed || last || stream.refusedWith() != 0) break;
    }
    release(address);
  }
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

}  // namespace bestiaron::web
