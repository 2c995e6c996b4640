// The web server in the test's own process on 127.0.0.1 (or another 127.x
// address) with a port the system picks, and plain HTTP to it: whole
// requests through httplib's client, and raw bytes for the requests a
// client library would never send. Every wait is bounded.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "web/web_server.h"

namespace bestiaron::testing {

class RunningServer {
 public:
  explicit RunningServer(const std::filesystem::path& dataDir, web::ServerLimits limits = {},
                         bool token = false, const std::string& host = "127.0.0.1",
                         const std::filesystem::path& store = {});
  ~RunningServer();
  std::uint16_t port() const { return server_.port(); }
  const std::string& host() const { return host_; }
  std::string hostHeader() const { return host_ + ":" + std::to_string(port()); }
  std::string url() const { return server_.url(); }
  std::vector<std::string> logLines();
  // Waits (two seconds at most) until the server holds `n` connections.
  void awaitOpenConnections(std::size_t n) const;

 private:
  std::string host_;
  std::mutex mutex_;
  std::vector<std::string> log_;
  web::WebServer server_;
  std::thread thread_;
};

struct HttpReply {
  int status = 0;                                   // 0: no answer
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string header(const std::string& name) const;
};

// GET (or `method`) of `target` with the Host header of the server unless
// `headers` gives one.
HttpReply request(const RunningServer& server, const std::string& target,
                  std::multimap<std::string, std::string> headers = {},
                  const std::string& method = "GET", const std::string& body = {},
                  const std::string& contentType = "text/plain");

// Sends `bytes` in pieces of `piece` bytes `gap` apart (all at once when
// `piece` is 0), then reads until the server closes or `limit` passes;
// from `source` when given (a 127.x address).
std::string rawExchange(const std::string& host, std::uint16_t port, const std::string& bytes,
                        std::chrono::milliseconds limit, std::size_t piece = 0,
                        std::chrono::milliseconds gap = {}, const std::string& source = {});

// An open connection that sends nothing: it holds its place in the server.
class IdleConnection {
 public:
  IdleConnection(const std::string& host, std::uint16_t port, const std::string& source = {});
  ~IdleConnection();
  // What the server sent before `limit` (empty when it sent nothing).
  std::string received(std::chrono::milliseconds limit);

 private:
  int fd_ = -1;
};

// The status code of a raw response ("HTTP/1.1 408 ..."), 0 when none.
int statusOf(const std::string& response);

// A query value with every byte but unreserved ASCII percent-encoded.
std::string percent(const std::string& value);

}  // namespace bestiaron::testing
