// `bestiaron serve`: the guarded server with the API's routes, the page's
// files and the checks of every request, bound and run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "web/classic_session.h"
#include "web/listen_address.h"
#include "web/server_limits.h"

namespace bestiaron::web {

struct ServeOptions {
  ListenAddress listen{"127.0.0.1", 8080};
  std::filesystem::path dataDir;
  // The store of kept encounters; empty: $BESTIARON_STORE, else the
  // command line's default.
  std::filesystem::path store;
  bool token = false;  // require one even on loopback
  ServerLimits limits;
  ClassicLimits classic;  // the classic screen's sessions
  // Each line of the access log, without its line end (standard error).
  std::function<void(const std::string&)> log;
};

// The address could not be bound: the message names it and why.
class ListenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WebServer {
 public:
  explicit WebServer(ServeOptions options);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds the address (its port when 0 is chosen by the system). Throws
  // ListenError.
  void bind();
  std::uint16_t port() const;
  // The URL to open, with the token when one is required.
  std::string url() const;
  bool requiresToken() const;
  // The store of kept encounters it serves.
  const std::filesystem::path& store() const;
  // Serves until finish(); returns once every request in flight is answered.
  void run();
  // The connections being served now.
  std::size_t openConnections() const;
  // From any thread, a signal's one included.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bestiaron::web
