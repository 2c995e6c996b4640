// The server's routes: the API (web/api.h), the page's files
// (web/assets.h); every request first through the guard
// (web/request_guard.h), every answer with the security headers.
#include "web/web_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "flow/commands/store_commands.h"
#include "web/api.h"
#include "web/assets.h"
#include "web/classic_routes.h"
#include "web/fight_state.h"
#include "web/guarded_server.h"
#include "web/request_guard.h"

namespace bestiaron::web {

namespace {

// Shown in the access log as it is sent, but never a control byte.
std::string loggable(const std::string& text) {
  // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable in the log. A line
  // feed (0x0A) comes out as \x0a: its high four bits pick '0', its low four bits 'a'. The quote
  // and the backslash are escaped too, since the request stands between quotes in the log line and
  // must not be able to end its field early.
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xE3 would be negative: it would count as below 0x20
    // and then index before the start of the digits.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || b == '"' || b == '\\') {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// The Common Log Format: address, -, -, [time], "request", status, bytes.
std::string accessLine(const std::string& address, const std::string& request, int status,
                       std::size_t bytes) {
  char when[64];
  // The reentrant gmtime_r fills a struct of this call's own, as several connection threads may
  // log at once. The time is UTC, which is what the fixed +0000 in the format states.
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%d/%b/%Y:%H:%M:%S +0000", &utc);
  return address + " - - [" + when + "] \"" + loggable(request) + "\" " + std::to_string(status) +
         " " + (bytes == 0 ? std::string("-") : std::to_string(bytes));
}

// Why the bind failed, found by binding a socket of our own (httplib keeps
// no error).
std::string bindFailure(const ListenAddress& address) {
  // Only an IPv6 address holds a colon, so the colon alone picks the address family here and in
  // bind().
  const bool v6 = address.host.find(':') != std::string::npos;
  const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return std::strerror(errno);
  int error = 0;
  sockaddr_storage storage{};
  socklen_t length = 0;
  if (v6) {
    auto* a = reinterpret_cast<sockaddr_in6*>(&storage);
    a->sin6_family = AF_INET6;
    a->sin6_port = htons(address.port);
    ::inet_pton(AF_INET6, address.host.c_str(), &a->sin6_addr);
    length = sizeof *a;
  } else {
    auto* a = reinterpret_cast<sockaddr_in*>(&storage);
    a->sin_family = AF_INET;
    a->sin_port = htons(address.port);
    ::inet_pton(AF_INET, address.host.c_str(), &a->sin_addr);
    length = sizeof *a;
  }
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // errno is kept before close(), which may overwrite it.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0) error = errno;
  ::close(fd);
  // The brackets keep the address apart from the port in the suggested option: [::1]:PORT.
  const std::string host = v6 ? "[" + address.host + "]" : address.host;
  if (error == EADDRINUSE)
    return "the port is in use by another program; choose another with --listen " + host +
           ":PORT, or " + host + ":0 for a free one";
  if (error == EADDRNOTAVAIL) return "this machine has no such address";
  if (error == EACCES) return "ports below 1024 need root; choose one above";
  // Zero means that this second attempt succeeded, for instance because the port was released in
  // between; then there is no system error to quote.
  return error != 0 ? std::strerror(error) : "the system refused it";
}

// The query's parameters in their order, every one: httplib's own parse
// drops a pair that repeats one before it, and c=1:1&c=1:1 is two
// individuals.
Query queryOf(const httplib::Request& req) {
  const std::size_t mark = req.target.find('?');
  return mark == std::string::npos ? Query() : parseQuery(req.target.substr(mark + 1));
}

// A change's parameters: those of its address, then those of a form body.
Query paramsOf(const httplib::Request& req) {
  Query query = queryOf(req);
  // A prefix test, so that a type followed by "; charset=utf-8" counts as a form as well. The
  // address's parameters are handed to the parser to go on from, which keeps them first.
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    query = parseQuery(req.body, std::move(query));
  return query;
}

}  // namespace

// Everything the handlers share. They capture this object's address, so it lives behind a pointer
// and stays where it is. The order of the members matters: the server and the classic sessions are
// constructed from the options, which must therefore come first.
struct WebServer::State {
  ServeOptions options;
  GuardedServer server;
  // The constructor sets the token, bind() the port and the hosts. The handlers read it without a
  // lock, so it must be complete before run() starts serving.
  GuardSettings guard;
  std::mutex logMutex;
  // 0 until bind() has succeeded, and the mark of failure inside it.
  int port = 0;
  // After the server: its sessions end before the routes that use them go.
  ClassicSessions classic;

  explicit State(ServeOptions o)
      : options(std::move(o)), server(options.limits), classic(options.dataDir, options.classic) {}

  void log(const std::string& line) {
    // Held during the callback too, so that lines from different threads reach it one at a time.
    // The mutex is not recursive: a callback that logged through here again would deadlock.
    std::lock_guard lock(logMutex);
    if (options.log) options.log(line);
  }

  static RequestFacts factsOf(const httplib::Request& req) {
    RequestFacts f;
    f.method = req.method;
    f.path = req.path;
    f.host = req.get_header_value("Host");
    // Presence is recorded apart from the value, because a missing header and an empty one both
    // read as an empty string.
    f.hasOrigin = req.has_header("Origin");
    f.origin = req.get_header_value("Origin");
    f.cookie = req.get_header_value("Cookie");
    f.hasQueryToken = req.has_param("token");
    f.queryToken = req.get_param_value("token");
    // Rebuilt from httplib's parsed parameters, so unlike queryOf() it does not keep a pair that
    // repeats another.
    httplib::Params rest;
    for (const auto& [name, value] : req.params)
      if (name != "token") rest.emplace(name, value);
    f.queryWithoutToken = httplib::detail::params_to_query_str(rest);
    return f;
  }

  void answer(httplib::Response& res, const Answer& a) {
    res.status = a.status;
    for (const auto& [name, value] : a.headers) res.set_header(name, value);
    res.set_content(a.body, a.contentType);
  }

  // Called once, by the constructor, after the token and the store are settled. A request passes
  // the pre-routing check first, then its route, then the error handler if the status is an error,
  // and is logged at the end.
  void routes() {
    server.set_default_headers({
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Cache-Control", "no-store"},
    });
    // httplib adds its default headers to whatever a handler set, so the
    // policy, which the printable page replaces, is set here instead.
    server.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.has_header("Content-Security-Policy"))
        res.set_header("Content-Security-Policy", applicationPolicy());
    });
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      // A refusal and a redirect both return Handled, which ends the request here: no route sees
      // it.
      const GuardVerdict verdict = judge(guard, factsOf(req));
      if (!verdict.allowed) {
        res.set_header("Content-Security-Policy", applicationPolicy());
        res.status = verdict.status;
        res.set_content(errorJson(verdict.reason) + "\n", "application/json; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
      }
      // Set before the redirect is looked at, so that an answer which redirects carries the cookie
      // as well.
      if (verdict.setCookie) res.set_header("Set-Cookie", tokenCookie(guard));
      if (!verdict.redirect.empty()) {
        res.set_header("Content-Security-Policy", applicationPolicy());
        // 303 makes the browser fetch the new address with GET.
        res.status = 303;
        res.set_header("Location", verdict.redirect);
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Copied into the handlers, so the store's path has to be final by now; a later change to the
    // options would not reach these routes.
    const CommandPlaces places{options.dataDir, options.store};
    // Makes a handler from a function that turns parameters into a Call: the call is run by
    // answerCall() and its result copied into the response. The inner lambda captures by value
    // because it outlives routes().
    auto api = [this, places](Call (*make)(const Query&)) {
      return [this, places, make](const httplib::Request& req, httplib::Response& res) {
        answer(res, answerCall(make(paramsOf(req)), places));
      };
    };
    // Like api, for calls that also need a source of seeds.
    auto encounter = [this, places](Call (*make)(const Query&, const SeedSource&), bool page) {
      return [this, places, make, page](const httplib::Request& req, httplib::Response& res) {
        const Answer a = answerCall(make(paramsOf(req), randomSeed), places);
        answer(res, a);
        // Only a page that was really made gets the printable policy; an error keeps the
        // application's, which the post-routing handler adds.
        if (page && a.status == 200)
          res.set_header("Content-Security-Policy", printablePagePolicy());
      };
    };
    server.Get("/api/roll", encounter(rollCall, false));
    server.Get("/api/page", encounter(pageCall, true));
    server.Get("/api/stats", api(statsCall));
    server.Get("/api/find", api(findCall));
    server.Get("/api/list", api(listCall));
    // The kept encounters and the tracker: every change a POST, which the
    // guard lets through only from the server's own pages, and a command.
    server.Get("/api/encounters", api(encountersCall));
    server.Get("/api/encounter", api(showCall));
    server.Post("/api/keep", encounter(keepCall, false));
    server.Post("/api/track", api(trackCall));
    const std::filesystem::path store = options.store;
    server.Get("/api/fight", [this, store](const httplib::Request& req, httplib::Response& res) {
      answer(res, fightAnswer(queryOf(req), store));
    });
    server.Get("/api/fight/version",
               [this, store](const httplib::Request& req, httplib::Response& res) {
                 answer(res, fightVersionAnswer(queryOf(req), store));
               });
    addClassicRoutes(server, classic);
    for (const Asset& asset : assets()) {
      // The icon also where a page without a link to it (the printable
      // page) makes the browser look.
      std::vector<std::string> paths = {std::string(asset.path)};
      // Replaces the path instead of adding one, so this loop serves the start page at the root
      // only.
      if (asset.path == "/index.html") paths = {"/"};
      if (asset.path == "/favicon.svg") paths.push_back("/favicon.ico");
      for (const std::string& path : paths)
        server.Get(path, [asset](const httplib::Request&, httplib::Response& res) {
          res.set_content(asset.bytes.data(), asset.bytes.size(),
                          std::string(asset.contentType).c_str());
        });
    }
    server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
      // httplib calls this for every error status, including those a route or the guard answered
      // with a message of its own; such a body is left as it is.
      if (!res.body.empty()) return;
      std::string message = res.status == 404   ? "no such page: " + req.path
                            : res.status == 405 ? "this address takes GET only"
                            : res.status == 413 ? "the request's body is too large"
                            : res.status == 414 ? "the address is too long"
                                                : "the request was refused";
      res.set_content(errorJson(message) + "\n", "application/json; charset=utf-8");
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
          // Stands alone when what was thrown is not a std::exception and so has no text to add.
          std::string what = "the server failed";
          try {
            if (ep) std::rethrow_exception(ep);
          } catch (const std::exception& e) {
            what += ": ";
            what += e.what();
          } catch (...) {
          }
          res.status = 500;
          res.set_content(errorJson(what) + "\n", "application/json; charset=utf-8");
        });
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      // Answers the guarded server reports as its own are skipped here; refusals get their line
      // from the callback below.
      if (GuardedServer::answeredByGuard()) return;
      log(accessLine(req.remote_addr,
                     req.method + " " + withoutToken(req.target) + " " + req.version, res.status,
                     res.body.size()));
    });
    server.onRefusal([this](const Refusal& r) {
      // The request line as it arrived, its token left out.
      std::string line = r.requestLine;
      // The target lies between the first and the last space. In "GET /?token=ab HTTP/1.1" these
      // are at 3 and 14, so the ten characters from 4 on are cleaned. A line cut off after its
      // target has one space at most and is cleaned whole, so its token stays out of the log too.
      const std::size_t space = line.find(' ');
      const std::size_t last = line.rfind(' ');
      if (space != std::string::npos && last > space)
        line = line.substr(0, space + 1) + withoutToken(line.substr(space + 1, last - space - 1)) +
               line.substr(last);
      else
        line = withoutToken(line);
      log(accessLine(r.remoteAddress, line.empty() ? "-" : line, r.status, 0));
    });
  }
};

WebServer::WebServer(ServeOptions options) : state_(std::make_unique<State>(std::move(options))) {
  State& s = *state_;
  // Any address other than loopback gets a token, whether or not the option asks for one.
  if (s.options.token || !s.options.listen.loopback()) s.guard.token = newToken();
  // Must come before routes(), which copies the path into its handlers.
  if (s.options.store.empty()) s.options.store = storeFile({});
  s.routes();
}

// Defined here, where State is complete, as unique_ptr needs the full type to delete it.
WebServer::~WebServer() = default;

void WebServer::bind() {
  State& s = *state_;
  const ListenAddress& address = s.options.listen;
  const bool v6 = address.host.find(':') != std::string::npos;
  s.server.set_address_family(v6 ? AF_INET6 : AF_INET);
  if (address.port == 0) {
    s.port = s.server.bind_to_any_port(address.host);
    // httplib reports failure as a negative number; it becomes 0, so that one test below covers
    // both ways of binding.
    if (s.port <= 0) s.port = 0;
  } else if (s.server.bind_to_port(address.host, address.port)) {
    s.port = address.port;
  }
  if (s.port == 0)
    throw ListenError("cannot listen on " + address.hostPort(address.host) + ": " +
                      bindFailure(address));
  s.options.listen.port = static_cast<std::uint16_t>(s.port);
  s.guard.port = static_cast<std::uint16_t>(s.port);
  s.guard.hosts = allowedHosts(s.options.listen);
}

std::uint16_t WebServer::port() const { return static_cast<std::uint16_t>(state_->port); }

const std::filesystem::path& WebServer::store() const { return state_->options.store; }

// The empty token is the mark for "none required"; there is no separate flag.
bool WebServer::requiresToken() const { return !state_->guard.token.empty(); }

// To be called after bind(): before it, a port left to the system would still show as the 0 that
// was asked for.
std::string WebServer::url() const {
  std::string url = "http://" + urlHost(state_->options.listen) + "/";
  if (requiresToken()) url += "?token=" + state_->guard.token;
  return url;
}

// Needs a successful bind() first, as it only starts accepting on the socket opened there.
void WebServer::run() { state_->server.listen_after_bind(); }

std::size_t WebServer::openConnections() const { return state_->server.openConnections(); }

void WebServer::finish() { state_->server.finish(); }

}  // namespace bestiaron::web
