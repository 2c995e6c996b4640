// cpp-httplib's server with the bounds it lacks put in front of its request
// parser: a cap on connections (all together and per address), a deadline
// for each request from its first byte to its last, a cap on the number and
// size of header lines, and a bounded wait between requests. A request past
// a bound is answered with the bound it broke (408, 413, 431, 503) and its
// connection closed; httplib itself sees only the bytes let through. From
// the head alone it also answers what httplib would get wrong: a method the
// server does not serve (405, with the methods of the address, which it
// learns from the routes added through Get and Post), a POST without a
// length (411) or with a body past the limit (413), both before any of the
// body is read.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "web/request_head.h"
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

  // httplib's own, with the route's methods kept for the Allow header (they
  // hide httplib's, so that no route is added without them).
  GuardedServer& Get(const std::string& pattern, Handler handler);
  GuardedServer& Post(const std::string& pattern, Handler handler);
  // The Allow header's value for a path: the methods of the routes that
  // match it, or none.
  std::optional<std::string> allowedAt(const std::string& path) const;

  // In httplib's logger: the request was the guard's to answer (and
  // onRefusal's to log), and httplib's answer was never sent.
  static bool answeredByGuard();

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
  void lingerAfterRefusal(int fd) const;

  struct Route {
    std::regex pattern;
    bool post = false;
  };
  std::vector<Route> routes_;

  ServerLimits limits_;
  std::atomic<bool> finishing_{false};
  mutable std::mutex mutex_;
  std::size_t open_ = 0;
  std::map<std::string, std::size_t> openByAddress_;
  std::function<void(const Refusal&)> refusalLog_;
};

// The response the guard writes itself: the status line, the security
// headers of every answer, "Connection: close", Allow when given, and the
// reason as the API's errors give theirs, {"error": "…"}.
std::string refusalResponse(int status, const std::string& reason, const std::string& allow = {});

}  // namespace bestiaron::web
