// libFuzzer target: arbitrary bytes as one request to the web server,
// without a socket. The input is a request head (the request line "METHOD
// TARGET", then "Name: value" lines), an empty line and a form body; its
// first byte chooses the guard's settings (a token required or not, the
// port). From the head come the facts the guard judges, as the server takes
// them from httplib's request (Host, Origin, Cookie, the token parameter);
// from the target and the body the query, parsed as the routes parse it,
// turned into command words by the route's own function and answered by
// answerCall against the bundled data folder and a store under /dev/shm
// (the same kept encounter again before every input).
//
// Faults: a verdict that lets in a request for another host, without the
// token the server requires, or a change from another origin; a refusal
// that is not 403 with a printable reason; an answer whose status is not
// 200, 400 or 404; a JSON answer that does not parse (line by line for
// ndjson); any
// answer with a control character; a refused call that changed the store.
// A request for more than a few dozen individuals is turned into words but
// not run: the server allows 10,000, which would make one input take
// seconds under the sanitizers.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz_store_dir.h"
#include "web/api.h"
#include "web/request_guard.h"

#ifndef BESTIARON_FUZZ_DATA_DIR
#error "BESTIARON_FUZZ_DATA_DIR names the bundled creature files"
#endif

namespace {

using namespace bestiaron;
using namespace bestiaron::fuzz;
using namespace bestiaron::web;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr std::int64_t kMaxRun = 40;

struct Shared {
  FuzzDir dir;
  std::string db = dir.file("store.db");
  std::string kept;
  Shared() {
    const Run r = run({"keep", "--store", db, "--data-dir", BESTIARON_FUZZ_DATA_DIR, "fight",
                       "人間の農夫x2", "灰色狼", "--seed", "5", "--format", "json"});
    if (r.status != 0) fault("the encounter could not be kept", r);
    kept = readFile(db);
  }
};

Shared& shared() {
  static Shared s;
  return s;
}

[[noreturn]] void failed(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "FAULT: %s\n%s\n", what.c_str(), detail.c_str());
  std::abort();
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// How many individuals the words ask for: the count times each reference's
// own "xN" (or 1).
std::int64_t individualsOf(const std::vector<std::string>& words) {
  std::int64_t count = 1, refs = 0;
  bool positional = false;
  const auto number = [](const std::string& s, std::size_t from) -> std::int64_t {
    std::int64_t n = 0;
    for (std::size_t k = from; k < s.size(); ++k) {
      if (s[k] < '0' || s[k] > '9') return -1;
      n = std::min<std::int64_t>(n * 10 + (s[k] - '0'), 1'000'000);
    }
    return from < s.size() ? n : -1;
  };
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (words[k] == "--") {
      positional = true;
    } else if (!positional && words[k] == "--count" && k + 1 < words.size()) {
      count = std::max<std::int64_t>(number(words[k + 1], 0), 1);
    } else if (positional) {
      const std::string w = lower(words[k]);
      const std::size_t x = w.rfind('x');
      const std::int64_t n = x == std::string::npos ? -1 : number(w, x + 1);
      refs += n > 0 ? n : 1;
    }
  }
  return count * std::max<std::int64_t>(refs, 1);
}

void checkText(const std::string& what, const std::string& text) {
  if (!printable(text)) failed(what + " holds a control character or is not UTF-8", text);
}

void checkVerdict(const GuardSettings& settings, const RequestFacts& facts,
                  const GuardVerdict& verdict) {
  if (!verdict.allowed) {
    if (verdict.status != 403 || verdict.reason.empty()) failed("a refusal not 403", facts.path);
    checkText("the refusal's reason", errorJson(verdict.reason));
    return;
  }
  if (!settings.hosts.contains(lower(facts.host))) failed("let in for the host", facts.host);
  if (!settings.token.empty() && !(facts.hasQueryToken && facts.queryToken == settings.token) &&
      facts.cookie.find(tokenCookieName(settings.port) + "=" + settings.token) == std::string::npos)
    failed("let in without the token", facts.cookie);
  if (facts.method != "GET" && facts.method != "HEAD" &&
      (!facts.hasOrigin || lower(facts.origin) != "http://" + lower(facts.host)))
    failed("a change let in from another origin", facts.origin);
  if (!verdict.redirect.empty() &&
      (verdict.redirect.rfind(facts.path, 0) != 0 || facts.path.rfind("/api/", 0) == 0))
    failed("a redirect elsewhere", verdict.redirect);
}

Call callOf(const std::string& path, const Query& query) {
  const SeedSource seeds = [] { return std::uint32_t{7}; };
  if (path == "/api/roll") return rollCall(query, seeds);
  if (path == "/api/page") return pageCall(query, seeds);
  if (path == "/api/keep") return keepCall(query, seeds);
  if (path == "/api/stats") return statsCall(query);
  if (path == "/api/find") return findCall(query);
  if (path == "/api/list") return listCall(query);
  if (path == "/api/encounters") return encountersCall(query);
  if (path == "/api/encounter") return showCall(query);
  if (path == "/api/track") return trackCall(query);
  Call none;
  return none;
}

void checkAnswer(const Call& call, const Answer& answer, const std::string& storeBefore,
                 const std::string& db) {
  const std::string& command = call.words.empty() ? std::string() : call.words.front();
  if (answer.status != 200 && answer.status != 400 && answer.status != 404)
    failed("an answer of status " + std::to_string(answer.status), answer.body);
  if (answer.status != 200 && readFile(db) != storeBefore)
    failed("a refused " + command + " changed the store", answer.body);
  if (answer.contentType.rfind("application/json", 0) == 0) {
    if (!nlohmann::json::accept(answer.body)) failed("an answer that is not JSON", answer.body);
  } else if (answer.contentType.find("ndjson") != std::string::npos) {
    std::size_t from = 0;
    while (from < answer.body.size()) {
      std::size_t end = answer.body.find('\n', from);
      if (end == std::string::npos) end = answer.body.size();
      const std::string line = answer.body.substr(from, end - from);
      if (!line.empty() && !nlohmann::json::accept(line)) failed("a line that is not JSON", line);
      from = end + 1;
    }
  }
  if (answer.contentType.find("csv") == std::string::npos) checkText("the answer", answer.body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  Shared& s = shared();
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  GuardSettings settings;
  settings.port = static_cast<std::uint16_t>(8000 + (data[0] & 0x0F));
  settings.hosts = {"127.0.0.1:" + std::to_string(settings.port),
                    "localhost:" + std::to_string(settings.port)};
  if ((data[0] & 0x10) != 0) settings.token = kToken;

  // The head: its lines up to the empty one, then the body.
  std::size_t headEnd = bytes.find("\n\n");
  const std::string head = bytes.substr(0, headEnd);
  const std::string body = headEnd == std::string::npos ? std::string() : bytes.substr(headEnd + 2);
  std::vector<std::string> lines;
  for (std::size_t from = 0; from <= head.size();) {
    std::size_t end = head.find('\n', from);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  const std::string& requestLine = lines.front();
  const std::size_t blank = requestLine.find(' ');
  RequestFacts facts;
  facts.method = requestLine.substr(0, blank);
  const std::string target = blank == std::string::npos ? "/" : requestLine.substr(blank + 1);
  const std::size_t mark = target.find('?');
  facts.path = httplib::detail::decode_url(target.substr(0, mark), false);
  const std::string queryText = mark == std::string::npos ? std::string() : target.substr(mark + 1);
  std::string contentType;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::size_t colon = lines[k].find(':');
    if (colon == std::string::npos) continue;
    const std::string name = lower(lines[k].substr(0, colon));
    const std::size_t start = lines[k].find_first_not_of(' ', colon + 1);
    const std::string value = start == std::string::npos ? std::string() : lines[k].substr(start);
    if (name == "host") facts.host = value;
    if (name == "cookie") facts.cookie = value;
    if (name == "content-type") contentType = value;
    if (name == "origin") {
      facts.hasOrigin = true;
      facts.origin = value;
    }
  }
  // The parameters as httplib gives them to the guard (one per name).
  httplib::Params params;
  httplib::detail::parse_query_text(queryText, params);
  facts.hasQueryToken = params.count("token") != 0;
  if (facts.hasQueryToken) facts.queryToken = params.find("token")->second;
  httplib::Params rest;
  for (const auto& [name, value] : params)
    if (name != "token") rest.emplace(name, value);
  facts.queryWithoutToken = httplib::detail::params_to_query_str(rest);

  const GuardVerdict verdict = judge(settings, facts);
  checkVerdict(settings, facts, verdict);

  // The route, whatever the verdict (a refused request reaches none: the
  // words are what the guard keeps from the commands, not what it judges).
  Query query = parseQuery(queryText);
  if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0)
    query = parseQuery(body, std::move(query));
  const Call call = callOf(facts.path, query);
  if (call.words.empty() && call.error.empty()) return 0;  // no API route
  if (!call.error.empty()) {
    if (call.status != 400 && call.status != 404) failed("a refusal of status", call.error);
    checkText("the refusal", errorJson(call.error));
    return 0;
  }
  if (individualsOf(call.words) > kMaxRun) return 0;

  writeFile(s.db, s.kept);
  const CommandPlaces places{BESTIARON_FUZZ_DATA_DIR, s.db};
  const Answer answer = answerCall(call, places);
  checkAnswer(call, answer, s.kept, s.db);
  removeStore(s.db);
  return 0;
}
