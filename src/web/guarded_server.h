// cpp-httplib's server with the bounds it lacks put in front of its request
// parser: a cap on connections (all together and per address), a deadline
// for each request from its first byte to its last, a cap on the number and
// size of header lines, and a bounded wait between requests. A request past
// a bound is answered with the bound it broke (408, 431, 503) and its
// connection closed; httplib itself sees only the bytes let through.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "web/server_limits.h"

namespace bestiaron::web {

// One refusal the guard answered itself, for the access log.
struct Refusal {
  std::string remoteAddress;
  std::string requestLine;  // as far as it arrived; may be empty
  int status = 0;
};

class GuardedServer : public httplib::Server {
 public:
  explicit GuardedServer(const ServerLimits& limits);

  // Called for each refusal of the guard's own, from the thread that made it.
  void onRefusal(std::function<void(const Refusal&)> log) { refusalLog_ = std::move(log); }

  // Lets the requests in flight finish, answers them with
  // "Connection: close", serves no more and closes the listening socket:
  // listen_after_bind then returns once every connection has ended.
  void finish();

  const ServerLimits& limits() const { return limits_; }
  std::size_t openConnections() const {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  bool process_and_close_socket(socket_t sock) override;
  bool admit(const std::string& address, std::string& reason);
  void release(const std::string& address);
  bool waitForRequest(int fd, bool buffered) const;

  ServerLimits limits_;
  std::atomic<bool> finishing_{false};
  mutable std::mutex mutex_;
  std::size_t open_ = 0;
  std::map<std::string, std::size_t> openByAddress_;
  std::function<void(const Refusal&)> refusalLog_;
};

// The response the guard writes itself: status line, the reason as plain
// text, "Connection: close".
std::string refusalResponse(int status, const std::string& reason);

}  // namespace bestiaron::web
