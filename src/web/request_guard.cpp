// The checks of every request, and the policy of every answer.
#include "web/request_guard.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <algorithm>
#include <cctype>

#include "report/render/html_page_style.h"
#include "text/shown_text.h"

namespace bestiaron::web {

namespace {

// Decides from the facts of a request whether it may go on, and makes the token, cookie and
// Content-Security-Policy values used around that decision. judge checks the host, then the token,
// then the origin of a change, and returns at the first failure. A right token in the query asks
// for a cookie, which judge then finds by its port-specific name on later requests.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Compares in time that does not depend on where the texts differ.
bool sameSecret(const std::string& a, const std::string& b) {
  // A length mismatch is only noted in diff, not returned early, and the loop covers all of a,
  // which is the client's text in both calls.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t k = 0; k < a.size(); ++k)
    diff |= static_cast<unsigned char>(a[k] ^ (k < b.size() ? b[k] : 0));
  return diff == 0;
}

// The value of cookie `name` in a Cookie header.
std::string cookieValue(const std::string& header, const std::string& name) {
  std::size_t from = 0;
  while (from < header.size()) {
    std::size_t end = header.find(';', from);
    if (end == std::string::npos) end = header.size();
    std::size_t start = header.find_first_not_of(' ', from);
    if (start != std::string::npos && start < end) {
      const std::string pair = header.substr(start, end - start);
      // The name must be followed directly by an equals sign: a search for bestiaron_token_80 must
      // not stop at bestiaron_token_8080=x. The size test keeps the index within the pair.
      if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 &&
          pair[name.size()] == '=')
        return pair.substr(name.size() + 1);
    }
    from = end + 1;
  }
  return {};
}

GuardVerdict refuse(std::string reason) {
  GuardVerdict v;
  v.allowed = false;
  v.status = 403;
  v.reason = std::move(reason);
  return v;
}

std::string base64(const unsigned char* p, std::size_t n) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t k = 0; k < n; k += 3) {
    // Three bytes make 24 bits, read out as four digits of six; missing bytes count as zero and
    // their digits become =. The single byte 0x4D gives TQ==.
    const unsigned v = (static_cast<unsigned>(p[k]) << 16) |
                       (k + 1 < n ? static_cast<unsigned>(p[k + 1]) << 8 : 0) |
                       (k + 2 < n ? p[k + 2] : 0);
    out += digits[(v >> 18) & 63];
    out += digits[(v >> 12) & 63];
    out += k + 1 < n ? digits[(v >> 6) & 63] : '=';
    out += k + 2 < n ? digits[v & 63] : '=';
  }
  return out;
}

std::string sha256Base64(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  return base64(digest, length);
}

}  // namespace

GuardVerdict judge(const GuardSettings& settings, const RequestFacts& request) {
  if (!settings.hosts.contains(lower(request.host)))
    // The host as the client sent it may hold any byte: shown escaped, so
    // that a client printing the answer gets no control character from it.
    return refuse("this server does not answer for the host \"" + shownText(request.host) +
                  "\"; open the address it printed");
  GuardVerdict verdict;
  if (!settings.token.empty()) {
    const bool byQuery = request.hasQueryToken && sameSecret(request.queryToken, settings.token);
    const bool byCookie =
        sameSecret(cookieValue(request.cookie, tokenCookieName(settings.port)), settings.token);
    if (!byQuery && !byCookie)
      return refuse("this server needs its token: open the address with ?token= that it printed");
    if (byQuery) {
      verdict.setCookie = true;
      // Only page reads are sent on to an address without the token: /a?token=T&x=1 goes to
      // /a?x=1. API calls and changes get the cookie but no redirect.
      if ((request.method == "GET" || request.method == "HEAD") &&
          request.path.rfind("/api/", 0) != 0)
        verdict.redirect =
            request.path +
            (request.queryWithoutToken.empty() ? std::string() : "?" + request.queryWithoutToken);
    }
  }
  // A right token is not enough for a change, as a browser attaches the cookie by itself. The host
  // was checked above, so an origin equal to it is this server's; a missing one is refused.
  if (request.method != "GET" && request.method != "HEAD") {
    // A change: only from the server's own pages.
    if (!request.hasOrigin || lower(request.origin) != "http://" + lower(request.host))
      return refuse("a change must come from this server's own page (Origin)");
  }
  return verdict;
}

std::string tokenCookieName(std::uint16_t port) {
  return "bestiaron_token_" + std::to_string(port);
}

std::string tokenCookie(const GuardSettings& settings) {
  return tokenCookieName(settings.port) + "=" + settings.token +
         "; Path=/; HttpOnly; SameSite=Strict";
}

std::string newToken() {
  unsigned char bytes[24];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    // getrandom may return fewer bytes than asked or be interrupted, so the loop goes on from got
    // until all 24 are filled.
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  static const char* hex = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token += hex[b >> 4];
    token += hex[b & 15];
  }
  return token;
}

std::string applicationPolicy() {
  // base-uri, form-action and frame-ancestors do not fall back to default-src, so each needs its
  // own entry.
  return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
         "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
}

std::string printablePagePolicy() {
  // Built once, on the first call. The browser hashes the style element's text, so the page must
  // embed kHtmlPageStyle byte for byte or the style is not applied.
  static const std::string policy = "default-src 'none'; style-src 'sha256-" +
                                    sha256Base64(kHtmlPageStyle) +
                                    "'; img-src 'self'; form-action 'none'; base-uri 'none'; "
                                    "frame-ancestors 'self'";
  return policy;
}

std::string withoutToken(const std::string& target) {
  const std::size_t q = target.find('?');
  if (q == std::string::npos) return target;
  std::string out = target.substr(0, q + 1);
  std::size_t from = q + 1;
  while (from <= target.size()) {
    std::size_t end = target.find('&', from);
    if (end == std::string::npos) end = target.size();
    std::string part = target.substr(from, end - from);
    const std::string name = part.substr(0, part.find('='));
    // The name is decoded before the comparison, so %74oken=abc is masked as well; other parts
    // stay in their raw form.
    if (httplib::detail::decode_url(name, true) == "token") part = "token=-";
    if (out.back() != '?') out += '&';
    out += part;
    from = end + 1;
  }
  return out;
}

}  // namespace bestiaron::web
