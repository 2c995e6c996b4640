// The guard's reading of a request head: its bounds, and the refusals that
// the head alone decides.
#include "web/request_head.h"

#include <httplib.h>

#include <string_view>
#include <vector>

#include "text/shown_text.h"

namespace bestiaron::web {

namespace {

bool spaceOrTab(char c) { return c == ' ' || c == '\t'; }

bool sameName(std::string_view a, const char* b) {
  std::size_t k = 0;
  for (; k < a.size() && b[k] != '\0'; ++k) {
    const auto x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
    if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
  }
  return k == a.size() && b[k] == '\0';
}

// A text's parts as httplib splits it: at each `mark`, every part trimmed
// of spaces and tabs, the empty ones left out.
std::vector<std::string> partsOf(const std::string& line, char mark) {
  std::vector<std::string> words;
  std::size_t from = 0;
  while (from <= line.size()) {
    std::size_t end = line.find(mark, from);
    if (end == std::string::npos) end = line.size();
    std::size_t b = from, e = end;
    while (b < e && spaceOrTab(line[b])) ++b;
    while (e > b && spaceOrTab(line[e - 1])) --e;
    if (b < e) words.push_back(line.substr(b, e - b));
    from = end + 1;
  }
  return words;
}

}  // namespace

const char* reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

RequestHead::RequestHead(const ServerLimits& limits, AllowedMethods allowed)
    : limits_(limits), allowed_(std::move(allowed)) {}

void RequestHead::begin() {
  inHead_ = true;
  headBytes_ = 0;
  lines_ = 0;
  line_.clear();
  firstLine_.clear();
  requestLine_.clear();
  contentLength_.reset();
  transferEncoding_.reset();
  lengthsDiffer_ = false;
  post_ = false;
  malformed_ = false;
  chunked_ = false;
  bodyBytes_ = 0;
  refusal_ = {};
}

bool RequestHead::refuse(int status, std::string reason, std::string allow) {
  if (refusal_.status == 0) refusal_ = {status, std::move(reason), std::move(allow)};
  return false;
}

bool RequestHead::take(const char* p, std::size_t n) {
  if (refusal_.status != 0) return false;
  std::size_t k = 0;
  for (; k < n && inHead_; ++k) {
    if (++headBytes_ > limits_.headBytes)
      return refuse(431, "request line and headers longer than " +
                             std::to_string(limits_.headBytes) + " bytes");
    if (lines_ == 0 && p[k] != '\r' && p[k] != '\n' && requestLine_.size() < 512)
      requestLine_ += p[k];
    line_ += p[k];
    if (p[k] == '\n') {
      endLine();
      if (lines_ > limits_.headerLines + 1)
        return refuse(431, "more than " + std::to_string(limits_.headerLines) + " header lines");
      if (lines_ == 1 && !judgeRequestLine()) return false;
      if (!inHead_ && post_ && !judgeLength()) return false;
    }
  }
  if (chunked_) {
    // The body's bytes on the wire, its framing included: the decoded body
    // is never longer.
    bodyBytes_ += n - k;
    if (bodyBytes_ > limits_.bodyBytes)
      return refuse(
          413, "the request's body is longer than " + std::to_string(limits_.bodyBytes) + " bytes");
  }
  return true;
}

// A line has ended (with LF). httplib takes the first line as the request
// line whatever it holds; after it, only a line ending in CR LF is a header
// (the others it skips), and CR LF alone ends the head.
void RequestHead::endLine() {
  const bool crlf = line_.size() >= 2 && line_[line_.size() - 2] == '\r';
  if (lines_++ == 0) {
    firstLine_ = std::move(line_);
  } else if (crlf && line_.size() == 2) {
    inHead_ = false;
    --lines_;  // the empty line is no header
  } else if (crlf) {
    // httplib's reading of a header: the name up to the colon, the value
    // trimmed of spaces and tabs and percent-decoded; one without a value
    // it leaves out.
    std::size_t end = line_.size() - 2;
    while (end > 0 && spaceOrTab(line_[end - 1])) --end;
    const std::size_t colon = line_.find(':');
    if (colon < end) {
      std::size_t from = colon + 1;
      while (from < end && spaceOrTab(line_[from])) ++from;
      const std::string_view name(line_.data(), colon);
      const bool length = sameName(name, "Content-Length");
      if (from < end && (length || (!transferEncoding_ && sameName(name, "Transfer-Encoding")))) {
        std::string value = httplib::detail::decode_url(line_.substr(from, end - from), false);
        if (!length) {
          transferEncoding_ = std::move(value);
        } else if (!contentLength_) {
          contentLength_ = std::move(value);
        } else if (*contentLength_ != value) {
          lengthsDiffer_ = true;
        }
      }
    }
  }
  line_.clear();
}

// The request line, as soon as it is whole (httplib refuses a method it
// does not know right after it, with a 400): a method the server does not
// serve is answered here. A request line httplib would refuse for another
// reason is left to it (400, 414), and marked, so that the connection ends
// after its answer.
bool RequestHead::judgeRequestLine() {
  malformed_ = true;
  // httplib answers a request line longer than this 414.
  if (firstLine_.size() > 8192) return true;
  if (firstLine_.size() < 2 || firstLine_[firstLine_.size() - 2] != '\r') return true;
  const std::vector<std::string> words = partsOf(firstLine_.substr(0, firstLine_.size() - 2), ' ');
  if (words.size() != 3 || (words[2] != "HTTP/1.1" && words[2] != "HTTP/1.0")) return true;
  malformed_ = false;
  const std::string& method = words[0];
  if (method == "GET" || method == "HEAD") return true;
  if (method == "POST") {
    post_ = true;
    return true;
  }
  const std::string& target = words[1];
  if (target == "*") return refuse(405, "this server takes GET, HEAD and POST", "GET, HEAD, POST");
  const std::string path = httplib::detail::decode_url(target.substr(0, target.find('?')), false);
  const std::optional<std::string> allow = allowed_ ? allowed_(path) : std::nullopt;
  if (!allow) return refuse(404, "no such page: " + shownText(path));
  return refuse(405, "this address takes " + *allow + " only", *allow);
}

// The whole head of a POST: one whose body the server would wait for in
// vain, or should not take, is answered before that body.
bool RequestHead::judgeLength() {
  if (transferEncoding_) {
    if (sameName(*transferEncoding_, "chunked")) {
      chunked_ = true;
      return true;
    }
    return refuse(400, "a body must be sent whole with its Content-Length, or chunked");
  }
  if (!contentLength_)
    return refuse(411, "a POST must give its body's length (Content-Length), or be chunked");
  if (lengthsDiffer_) return refuse(400, "the request gives two different Content-Length values");
  const std::string& text = *contentLength_;
  std::size_t length = 0;
  bool over = false;
  for (const char c : text) {
    if (c < '0' || c > '9') return refuse(400, "the Content-Length is not a whole number");
    over = over || length > limits_.bodyBytes;  // before it could overflow
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  if (over || length > limits_.bodyBytes)
    return refuse(
        413, "the request's body is longer than " + std::to_string(limits_.bodyBytes) + " bytes");
  return true;
}

}  // namespace bestiaron::web
