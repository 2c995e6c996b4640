// Each point of the server's security with a request that must be refused:
// the Host header, the Origin of a change, the token, the policy every
// answer carries, and creature texts that try to become markup.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "report/render/html_page_style.h"
#include "support/creature_fixture.h"
#include "support/temp_dir.h"
#include "support/web_client.h"
#include "web/assets.h"
#include "web/request_guard.h"

namespace bestiaron::testing {
namespace {

const std::filesystem::path kData = std::filesystem::path(BESTIARON_SOURCE_DIR) / "data";

TEST(WebSecurity, AnswersOnlyForItsOwnHostNames) {
  RunningServer server(kData);
  const std::string port = std::to_string(server.port());
  // The port is part of the name, and letter case does not matter, as host names ignore it.
  for (const std::string& host :
       std::vector<std::string>{"127.0.0.1:" + port, "localhost:" + port, "LOCALHOST:" + port}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(request(server, "/api/find?q=x", {{"Host", host}}).status, 200);
  }
  // A page elsewhere that rebinds its own name to 127.0.0.1 sends its name.
  for (const std::string& host :
       std::vector<std::string>{"attacker.example:" + port, "attacker.example", "127.0.0.1:1",
                                "127.0.0.1", "localhost.attacker.example:" + port}) {
    SCOPED_TRACE(host);
    // Asks for a roll because its answer would hold "seed", so the body shows whether the route
    // ran despite the 403.
    const HttpReply reply = request(server, "/api/roll?c=1:1", {{"Host", host}});
    EXPECT_EQ(reply.status, 403);
    EXPECT_EQ(reply.body.find("\"seed\""), std::string::npos);  // nothing was rolled
  }
  // HTTP/1.0 does not require a Host header, so this is a valid request that reaches the guard
  // without one, and it is refused all the same.
  const std::string noHost =
      rawExchange("127.0.0.1", server.port(), "GET /api/find?q=x HTTP/1.0\r\n\r\n",
                  std::chrono::milliseconds(2000));
  EXPECT_EQ(statusOf(noHost), 403);
}

// Found by the request fuzz target: the refusal named the Host header as it
// came, and DEL or a C1 control stays raw in JSON.
TEST(WebSecurity, TheRefusalShowsAHostileHostEscaped) {
  // Calls the guard's judge() directly with facts made by hand, so the raw bytes reach it whatever
  // an HTTP client or parser would do with them.
  web::GuardSettings settings;
  settings.hosts = {"127.0.0.1:8000"};
  web::RequestFacts facts;
  facts.method = "GET";
  facts.path = "/api/find";
  // Holds DEL, an ESC that begins a terminal colour sequence, C2 9B, which is the UTF-8 form of
  // the control U+009B, and FF, which occurs in no UTF-8 text.
  facts.host = "127.0.\x7F\x1B[31m\xC2\x9B\xFF";
  const web::GuardVerdict verdict = web::judge(settings, facts);
  ASSERT_FALSE(verdict.allowed);
  EXPECT_NE(verdict.reason.find("127.0.\\x7F\\x1B[31m\\u009B\\xFF"), std::string::npos)
      << verdict.reason;
}

TEST(WebSecurity, AChangeMustComeFromTheServersOwnOrigin) {
  RunningServer server(kData);
  const std::string own = "http://" + server.hostHeader();
  EXPECT_EQ(request(server, "/api/roll", {{"Origin", "http://attacker.example"}}, "POST").status,
            403);
  // Browsers send the word "null" as the Origin of a page without one of its own, such as a
  // sandboxed frame. It must not count as a missing header or as a match.
  EXPECT_EQ(request(server, "/api/roll", {{"Origin", "null"}}, "POST").status, 403);
  EXPECT_EQ(request(server, "/api/roll", {}, "POST").status, 403);
  // Past the guard: /api/roll changes nothing, so it takes no POST.
  const HttpReply passed = request(server, "/api/roll", {{"Origin", own}}, "POST");
  // The 404 comes from the routes and a guard's refusal would be 403, so this shows that the own
  // Origin gets a change through.
  EXPECT_EQ(passed.status, 404);
  EXPECT_EQ(passed.body.find("Origin"), std::string::npos);
}

TEST(WebSecurity, TokenModeRefusesEveryRequestWithoutTheToken) {
  RunningServer server(kData, {}, true, "127.0.0.2");
  const std::string url = server.url();
  // The match keeps iterators into url, so url has to be a named string that outlives it;
  // searching the result of server.url() directly would leave them dangling.
  const std::smatch found = [&] {
    std::smatch m;
    std::regex_search(url, m, std::regex("\\?token=([0-9a-f]+)$"));
    return m;
  }();
  ASSERT_EQ(found.size(), 2u) << url;
  const std::string token = found[1];
  // A hex digit carries 4 bits, so 128 bits need at least 32 digits.
  EXPECT_GE(token.size() * 4, 128u);
  // Browsers share cookies between all ports of a host. With the port in the name, two servers on
  // one host do not overwrite each other's token.
  const std::string cookie = "bestiaron_token_" + std::to_string(server.port());

  // The near misses: the token without its first digit, an empty one, one with a digit too many,
  // and the right token under another cookie's name. The comparison has to cover the whole value
  // and the exact name.
  for (const auto& [target, headers] :
       std::vector<std::pair<std::string, std::multimap<std::string, std::string>>>{
           {"/", {}},
           {"/app.js", {}},
           {"/api/roll?c=1:1", {}},
           {"/api/roll?c=1:1&token=" + token.substr(1), {}},
           {"/api/roll?c=1:1&token=", {}},
           {"/api/roll?c=1:1", {{"Cookie", cookie + "=" + token + "0"}}},
           {"/api/roll?c=1:1", {{"Cookie", "other=" + token}}},
       }) {
    SCOPED_TRACE(target);
    const HttpReply reply = request(server, target, headers);
    EXPECT_EQ(reply.status, 403);
    // A refusal must not hand out the cookie, or the next request would get in with it.
    EXPECT_EQ(reply.header("set-cookie"), "");
    EXPECT_EQ(reply.body.find("seed"), std::string::npos);
  }
  // The printed URL: the cookie set, and the address bar cleaned of the token.
  const HttpReply opened = request(server, "/?token=" + token);
  EXPECT_EQ(opened.status, 303);
  EXPECT_EQ(opened.header("location"), "/");
  EXPECT_NE(opened.header("set-cookie").find(cookie + "=" + token), std::string::npos);
  EXPECT_NE(opened.header("set-cookie").find("HttpOnly"), std::string::npos);
  EXPECT_NE(opened.header("set-cookie").find("SameSite=Strict"), std::string::npos);
  // The cookie also has to be found when it is not the first in its header.
  EXPECT_EQ(request(server, "/", {{"Cookie", "a=b; " + cookie + "=" + token}}).status, 200);
  // For an API address the token in the query is enough by itself: the answer comes at once,
  // without the redirect that the page gets.
  EXPECT_EQ(request(server, "/api/roll?c=1:1&seed=1&token=" + token).status, 200);

  // The token was part of several addresses requested above, so the log has to leave it out of the
  // request lines it writes.
  for (const std::string& line : server.logLines())
    EXPECT_EQ(line.find(token), std::string::npos) << line;
  // Without any log lines the loop above would pass having checked nothing.
  EXPECT_FALSE(server.logLines().empty());
}

// The form a content security policy uses for a hash: the SHA-256 digest in plain Base64, padding
// included.
std::string sha256Base64(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  // Base64 turns each 3 bytes, or a rest of them, into 4 characters: 32 bytes give 4 * (34 / 3) =
  // 44. The one more is for the NUL that EVP_EncodeBlock writes; its return value leaves that out,
  // so the resize drops it again.
  std::string out(4 * ((length + 2) / 3) + 1, '\0');
  out.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                      digest, static_cast<int>(length))));
  return out;
}

// Takes pages, API answers and an unknown address, then a request the guard itself refuses, since
// that answer is made on another path and needs the policy too.
TEST(WebSecurity, EveryAnswerCarriesAStrictContentSecurityPolicy) {
  RunningServer server(kData);
  for (const std::string target : {"/", "/app.js", "/app.css", "/api/roll?c=1:1", "/api/find?q=x",
                                   "/api/roll?c=1:99", "/nothing"}) {
    SCOPED_TRACE(target);
    const HttpReply reply = request(server, target);
    const std::string policy = reply.header("content-security-policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
    EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
    EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
    EXPECT_EQ(reply.header("x-content-type-options"), "nosniff");
  }
  EXPECT_EQ(request(server, "/", {{"Host", "attacker.example"}})
                .header("content-security-policy")
                .empty(),
            false);
  // The printable page: no script at all, its one style by its hash.
  const HttpReply page = request(server, "/api/page?c=1:17&seed=1");
  const std::string policy = page.header("content-security-policy");
  EXPECT_EQ(policy.find("script-src"), std::string::npos);
  // 7 is the length of "<style>". The browser hashes exactly what stands between the tags, so one
  // more space or newline would change the hash and the style would not be applied.
  const std::size_t open = page.body.find("<style>") + 7;
  const std::string style = page.body.substr(open, page.body.find("</style>") - open);
  EXPECT_EQ(style, kHtmlPageStyle);
  EXPECT_NE(policy.find("style-src 'sha256-" + sha256Base64(style) + "'"), std::string::npos)
      << policy;
}

TEST(WebSecurity, ThePagesHaveNoInlineScriptOrStyle) {
  for (const web::Asset& asset : web::assets()) {
    if (!asset.path.ends_with(".html")) continue;
    const std::string html(asset.bytes);
    // Finds a script tag with no src attribute before its closing bracket. The policy allows
    // scripts from the server's own files only, so an inline one would not run.
    EXPECT_FALSE(std::regex_search(html, std::regex("<script(?![^>]*\\ssrc=)")));
    // Looks for event attributes such as onclick=, style attributes and style elements, each after
    // white space where it is an attribute.
    EXPECT_FALSE(std::regex_search(html, std::regex("\\son[a-z]+=|\\sstyle=|<style")));
  }
}

// A creature file whose texts try to escape: markup, quotes, ampersands,
// control bytes and bytes that are no Shift-JIS.
TEST(WebSecurity, HostileCreatureTextsStayText) {
  TempDir dir;
  std::vector<std::string> record = sampleRecord("<script>alert(1)</script>");
  setValues(record,
            "dat:", {"2", "\"quoted\" & 'single' </p><img src=x onerror=alert(2)>", "CTRLMARK"});
  std::vector<std::string> second = sampleRecord("BADMARK");
  // The markers are plain ASCII, so they come through the Shift-JIS encoding unchanged and can be
  // found in the bytes. The raw bytes go in only afterwards, as the encoder works on text.
  std::string bytes = sjisLines(joined({record, second}));
  // The length is given because it counts raw bytes: a, 01, ESC, the four of "[31m", b and DEL
  // make 9.
  bytes.replace(bytes.find("CTRLMARK"), 8, std::string("a\x01\x1b[31mb\x7f", 9));
  // 81 begins a two-byte character, but 20 cannot be its second half; FF and A0 are no characters
  // of their own. The z after them shows whether reading picks up again.
  bytes.replace(bytes.find("BADMARK"), 7, std::string("\x81\x20\xff\xa0z", 5));
  writeBytes(dir.file("ZX_1.ZXM"), bytes);
  RunningServer server(dir.path());

  const HttpReply page = request(server, "/api/page?c=1:1&c=1:2&seed=1");
  ASSERT_EQ(page.status, 200) << page.body;
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  EXPECT_EQ(page.body.find("<img"), std::string::npos);
  // Finding the escaped form shows that the text was kept and made harmless, not just dropped.
  EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.body.find("&quot;quoted&quot; &amp;"), std::string::npos);
  // The cast matters where char is signed: the bytes of Japanese text would be negative there and
  // count as below 0x20.
  for (const char c : page.body)
    EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f);

  for (const std::string target : {"/api/roll?c=1:1&c=1:2&seed=1&explain=on",
                                   "/api/find?q=", "/api/list?category=1", "/api/stats?c=1:2"}) {
    SCOPED_TRACE(target);
    const HttpReply reply = request(server, target);
    ASSERT_EQ(reply.status, 200) << reply.body;
    // Roll: a JSON value on each line; the others: one value. Every text
    // in them UTF-8 (the parser refuses anything else).
    std::vector<std::string> values = {reply.body};
    if (target.find("roll") != std::string::npos) {
      values.clear();
      // Takes only what ends in a newline, so a last line cut short would be missing from the
      // count of two, one for each creature asked for.
      for (std::size_t from = 0, end; (end = reply.body.find('\n', from)) != std::string::npos;
           from = end + 1)
        values.push_back(reply.body.substr(from, end - from));
      EXPECT_EQ(values.size(), 2u);
    }
    // With exceptions turned off, the parser marks bad input as discarded, so each value is
    // reported with its text and the loop goes on.
    for (const std::string& value : values)
      EXPECT_FALSE(nlohmann::json::parse(value, nullptr, false).is_discarded()) << value;
  }
}

}  // namespace
}  // namespace bestiaron::testing
