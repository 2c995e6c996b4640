// The classic screen's routes: each reads its request into a call of the
// session (web/classic_session.h) and answers the view it returns.
#include "web/classic_routes.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "web/api.h"

namespace bestiaron::web {

namespace {

const char* const kJson = "application/json; charset=utf-8";

// Returns nothing, so that a handler can refuse and leave in one statement. The reason goes out in
// the same JSON form as the API's errors.
void refuse(httplib::Response& res, int status, const std::string& reason) {
  res.status = status;
  res.set_content(errorJson(reason) + "\n", kJson);
}

// The body as a JSON object (an empty body is an empty object), or none
// after the refusal.
std::optional<nlohmann::json> bodyObject(const httplib::Request& req, httplib::Response& res) {
  if (req.body.empty()) return nlohmann::json::object();
  // With exceptions off, text that is not JSON gives a discarded value, which is no object either:
  // broken text and a bare array or number end in the same 400.
  nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  if (!body.is_object()) {
    refuse(res, 400, "the body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

// After a null result the response already holds the 404, so the handler just leaves. The shared
// pointer keeps the session alive until the request is done, even if it is ended meanwhile.
std::shared_ptr<ClassicSession> sessionOf(ClassicSessions& sessions, const httplib::Request& req,
                                          httplib::Response& res) {
  auto session = sessions.find(req.matches[1]);
  if (session == nullptr)
    refuse(res, 404, "no such classic screen: it ended, or the server started again");
  return session;
}

// RFC 5987's form of a file name: UTF-8, every byte but letters, digits
// and "-._" percent-encoded.
std::string encodedName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    // As a plain char, bytes from 0x80 can be negative, which isalnum and the table lookups below
    // cannot take. é, the bytes C3 A9, comes out as %C3%A9.
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) != 0 && b < 0x80) {
      out += c;
    } else if (c == '-' || c == '.' || c == '_') {
      out += c;
    } else {
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

}  // namespace

// The handlers hold sessions by reference, so it must outlive the server's use of them.
void addClassicRoutes(GuardedServer& server, ClassicSessions& sessions) {
  server.Post("/api/classic", [&sessions](const httplib::Request& req, httplib::Response& res) {
    const auto body = bodyObject(req, res);
    if (!body) return;
    std::uint32_t seed = 0;
    if (const auto at = body->find("seed"); at != body->end() && !at->is_null()) {
      // Read as 64 bits before narrowing: 4294967296 would otherwise turn into 0. Negative
      // numbers, fractions and strings are not unsigned and are refused; a null counts as not
      // given.
      if (!at->is_number_unsigned() || at->get<std::uint64_t>() > 0xFFFFFFFFu)
        return refuse(res, 400, "seed must be a whole number from 0 to 4294967295");
      seed = at->get<std::uint32_t>();
    } else {
      seed = randomSeed();
    }
    bool chaos = true;
    if (const auto at = body->find("chaos"); at != body->end()) {
      if (*at != "on" && *at != "off") return refuse(res, 400, "chaos must be on or off");
      chaos = *at == "on";
    }
    const ClassicSessions::Opened opened = sessions.open(seed, chaos);
    if (opened.session == nullptr) return refuse(res, 503, opened.reason);
    res.status = 201;
    res.set_content(classicViewJson(opened.id, opened.session->view()), kJson);
  });
  // The length fits the 32 characters ClassicSessions::open keeps of a token. The parentheses make
  // the id matches[1] in each route built on it, and the file number matches[2].
  const std::string id = "/api/classic/([0-9a-f]{32})";
  server.Get(id, [&sessions](const httplib::Request& req, httplib::Response& res) {
    if (auto session = sessionOf(sessions, req, res))
      res.set_content(classicViewJson(req.matches[1], session->view()), kJson);
  });
  server.Post(id + "/keys", [&sessions](const httplib::Request& req, httplib::Response& res) {
    const auto body = bodyObject(req, res);
    if (!body) return;
    const auto names = body->find("keys");
    if (names == body->end() || !names->is_array())
      return refuse(res, 400, "give the keys: {\"keys\": [\"Enter\", …]}");
    if (names->size() > sessions.limits().keysPerRequest)
      return refuse(
          res, 400,
          "at most " + std::to_string(sessions.limits().keysPerRequest) + " keys in one request");
    // The names are all translated before the session is looked up, so one unknown key means that
    // none of the list is pressed.
    std::vector<std::string> keys;
    for (const auto& name : *names) {
      const auto key = name.is_string() ? classicKey(name.get<std::string>()) : std::nullopt;
      if (!key)
        return refuse(res, 400,
                      "a key is one of Enter, Escape, ArrowUp, ArrowDown, PageUp, PageDown");
      keys.push_back(*key);
    }
    if (auto session = sessionOf(sessions, req, res))
      res.set_content(classicViewJson(req.matches[1], session->press(keys)), kJson);
  });
  server.Post(id + "/end", [&sessions](const httplib::Request& req, httplib::Response& res) {
    if (!sessions.end(req.matches[1]))
      return refuse(res, 404, "no such classic screen: it ended, or the server started again");
    res.status = 204;
  });
  server.Get(id + "/file/([0-9]{1,9})", [&sessions](const httplib::Request& req,
                                                    httplib::Response& res) {
    auto session = sessionOf(sessions, req, res);
    if (session == nullptr) return;
    // The pattern allows nine digits at most, so the number fits and stoul does not throw. file
    // returns a copy, which stays whole if the session drops the file while it is sent.
    const auto file = session->file(std::stoul(req.matches[2]));
    if (!file) return refuse(res, 404, "that file is no longer kept: save it again");
    // The name is the creature's, which may be any UTF-8.
    res.set_header("Content-Disposition", "attachment; filename=\"bestiaron" +
                                              file->name.substr(file->name.rfind('.')) +
                                              "\"; filename*=UTF-8''" + encodedName(file->name));
    res.set_content(file->bytes, file->contentType);
  });
}

}  // namespace bestiaron::web
