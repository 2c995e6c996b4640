// What every request must show before a route sees it: a Host header naming
// this server (so that a page elsewhere cannot reach it through DNS
// rebinding), the token when the server requires one (in the query, or the
// cookie the page set from it), and for anything but GET and HEAD an Origin
// that is the server's own. And what every answer carries: a
// Content-Security-Policy that lets the page run only the server's own
// scripts and styles.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace bestiaron::web {

struct GuardSettings {
  std::set<std::string> hosts;  // Host header values allowed, lower case
  std::string token;            // empty: none required
  std::uint16_t port = 0;
};

// The verdict on one request.
struct GuardVerdict {
  bool allowed = true;
  int status = 200;        // when refused: 403
  std::string reason;      // when refused
  bool setCookie = false;  // the query's token was right: keep it in the cookie
  // The request named the token in its query: where to send the browser
  // without it (a page, not the API), or empty.
  std::string redirect;
};

struct RequestFacts {
  std::string method;
  std::string path;
  std::string host;    // the Host header
  std::string origin;  // the Origin header, or empty
  bool hasOrigin = false;
  std::string cookie;      // the Cookie header
  std::string queryToken;  // the token parameter, if any
  bool hasQueryToken = false;
  std::string queryWithoutToken;  // the rest of the query, for the redirect
};

GuardVerdict judge(const GuardSettings& settings, const RequestFacts& request);

// The cookie that holds the token (one name per port: cookies do not tell
// ports apart) and its Set-Cookie value.
std::string tokenCookieName(std::uint16_t port);
std::string tokenCookie(const GuardSettings& settings);

// A token of 192 bits from the OS random source, as 48 hex digits.
std::string newToken();

// The Content-Security-Policy of the application's pages and of the
// printable page, whose one inline style is allowed by its hash.
std::string applicationPolicy();
std::string printablePagePolicy();

// The target as the access log shows it: the token's value left out.
std::string withoutToken(const std::string& target);

}  // namespace bestiaron::web
