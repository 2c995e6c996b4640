// libFuzzer target: arbitrary bytes as what a connection sends, read by the
// guard's head reader (web/request_head.h) without a socket: once on its
// own in pieces of several sizes, and once under httplib's own request
// parser, which reads through it as it reads the guarded server's stream.
// The reader's source is built into this target (the web library is not
// instrumented), so that the fuzzer sees its branches.
//
// Input: byte 0 chooses the bounds (header lines, head bytes, body bytes),
// byte 1 the size of the pieces; the rest are the connection's bytes.
//
// Faults:
// - a verdict, a request line or an end of head that depends on how the
//   bytes were split into reads;
// - a request line other than the first line's bytes (up to the head's
//   bound) without CR and LF, its first 512;
// - a refusal of a status the guard does not answer, with no reason or one
//   that is not printable, a 405 without Allow, an Allow on another status;
//   a refusal when the head ended within its bounds with GET or HEAD;
// - a head past its bounds not refused 431;
// - httplib reaching its routes with a head the reader had not seen end
//   where httplib's did, with a method but GET, HEAD and POST, or with a POST
//   whose body it would wait for in vain (neither Content-Length nor
//   chunked) or one past the body limit, or with a request line the reader
//   took for one httplib refuses (after which the connection ends);
// - a refusal while httplib read that the reader, given every byte at once,
//   would not have made.
#include <httplib.h>
#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/utf8.h"
#include "web/request_head.h"

namespace {

using namespace bestiaron;
using namespace bestiaron::web;

[[noreturn]] void failed(const std::string& what, const std::string& detail) {
  std::fprintf(stderr, "FAULT: %s\n%s\n", what.c_str(), detail.c_str());
  std::abort();
}

// UTF-8 of printable characters only: a reason is shown in the answer and
// the access log.
bool printable(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const long cp = utf8::decode(text, i);
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
  }
  return true;
}

// A few addresses of each kind, as the server's routes would answer them.
std::optional<std::string> allowedAt(const std::string& path) {
  if (path == "/" || path == "/api/roll" || path == "/app.js") return "GET, HEAD";
  if (path == "/api/keep" || path == "/api/track") return "POST";
  if (path.rfind("/api/classic/", 0) == 0 && path.size() == 13 + 32) return "GET, HEAD";
  return std::nullopt;
}

struct Reading {
  HeadRefusal refusal;
  std::string requestLine;
  bool inHead = true;
  bool chunked = false;
  bool operator==(const Reading& o) const {
    return refusal.status == o.refusal.status && refusal.reason == o.refusal.reason &&
           refusal.allow == o.refusal.allow && requestLine == o.requestLine && inHead == o.inHead &&
           chunked == o.chunked;
  }
};

Reading readInPieces(const ServerLimits& limits, const std::string& bytes, std::size_t piece) {
  RequestHead head(limits, allowedAt);
  head.begin();
  for (std::size_t at = 0; at < bytes.size(); at += piece)
    if (!head.take(bytes.data() + at, std::min(piece, bytes.size() - at))) break;
  return {head.refusal(), head.requestLine(), head.inHead(), head.chunked()};
}

// The connection's bytes for httplib, through the reader, as the guarded
// stream gives them.
class MemoryStream final : public httplib::Stream {
 public:
  MemoryStream(const std::string& bytes, RequestHead& head) : bytes_(bytes), head_(head) {}
  bool is_readable() const override { return at_ < bytes_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    if (refused_) return -1;
    const std::size_t n = std::min(size, bytes_.size() - at_);
    if (n == 0) return 0;
    std::memcpy(ptr, bytes_.data() + at_, n);
    at_ += n;
    if (!head_.take(ptr, n)) {
      refused_ = true;
      return -1;
    }
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 1;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 2;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::size_t at() const { return at_; }

 private:
  const std::string& bytes_;
  RequestHead& head_;
  std::size_t at_ = 0;
  bool refused_ = false;
};

// What httplib saw when it reached its routes (the pre-routing handler,
// before any body is read).
struct Routed {
  bool reached = false;
  std::string method, contentLength;
  bool hasLength = false, chunked = false;
  std::size_t at = 0;
  bool inHead = true;
  int refused = 0;
};

class ParsingServer : public httplib::Server {
 public:
  ParsingServer() {
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      routed_.reached = true;
      routed_.method = req.method;
      routed_.hasLength = req.has_header("Content-Length");
      routed_.contentLength = req.get_header_value("Content-Length");
      routed_.chunked =
          strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
      routed_.at = stream_->at();
      routed_.inHead = head_->inHead();
      routed_.refused = head_->refusal().status;
      return HandlerResponse::Handled;
    });
  }
  Routed parse(const std::string& bytes, RequestHead& head) {
    routed_ = {};
    MemoryStream stream(bytes, head);
    stream_ = &stream;
    head_ = &head;
    bool closed = false;
    process_request(stream, true, closed, [](httplib::Request&) {});
    stream_ = nullptr;
    return routed_;
  }

 private:
  Routed routed_;
  MemoryStream* stream_ = nullptr;
  RequestHead* head_ = nullptr;
};

// Where the head ends as httplib reads it: after the first line, the first
// line that is CR LF alone; npos when it does not end in `bytes`.
std::size_t headEnd(const std::string& bytes) {
  std::size_t from = bytes.find('\n');
  while (from != std::string::npos) {
    const std::size_t next = bytes.find('\n', from + 1);
    if (next == std::string::npos) return next;
    if (next == from + 2 && bytes[from + 1] == '\r') return next + 1;
    from = next;
  }
  return std::string::npos;
}

void checkRefusal(const HeadRefusal& r, const std::string& bytes) {
  if (r.status == 0) return;
  switch (r.status) {
    case 400:
    case 404:
    case 405:
    case 411:
    case 413:
    case 431:
      break;
    default:
      failed("a refusal of status " + std::to_string(r.status), bytes);
  }
  if (r.reason.empty() || !printable(r.reason))
    failed("a refusal's reason empty or not printable", r.reason);
  if ((r.status == 405) != !r.allow.empty())
    failed("Allow with " + std::to_string(r.status), bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 8192) return 0;
  ServerLimits limits;
  limits.headerLines = data[0] & 0x0F;
  limits.headBytes = (data[0] & 0x10) != 0 ? 64 : 1024;
  limits.bodyBytes = (data[0] & 0x20) != 0 ? 16 : 256;
  const std::size_t piece = 1 + data[1] % 9;
  const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  const Reading whole = readInPieces(limits, bytes, bytes.size() + 1);
  for (const std::size_t n : {std::size_t{1}, piece})
    if (!(readInPieces(limits, bytes, n) == whole))
      failed("a verdict that depends on the reads' sizes (" + std::to_string(n) + ")", bytes);
  checkRefusal(whole.refusal, bytes);

  // The request line: the first line, up to the bound of the head.
  std::string line = bytes.substr(0, std::min(bytes.find('\n'), limits.headBytes));
  std::erase(line, '\r');
  if (line.size() > 512) line.resize(512);
  if (whole.requestLine != line) failed("the request line captured wrong", whole.requestLine);

  // The bounds: a head longer, or of more lines, than they allow.
  const std::size_t end = headEnd(bytes);
  const std::string head = bytes.substr(0, end);
  std::size_t lines = 0;
  for (const char c : head) lines += c == '\n';
  const bool pastBytes = head.size() > limits.headBytes;
  // The first line and the empty one are no header lines.
  const bool pastLines = lines > limits.headerLines + (end == std::string::npos ? 1 : 2);
  if ((pastBytes || pastLines) && whole.refusal.status != 431 && whole.refusal.status != 405 &&
      whole.refusal.status != 404)
    failed("a head past its bounds let through", bytes);
  if (!pastBytes && !pastLines && whole.refusal.status == 431)
    failed("a head within its bounds refused 431", bytes);
  if (end != std::string::npos && whole.inHead && whole.refusal.status == 0)
    failed("the end of the head not seen", bytes);
  if (whole.refusal.status != 0 && whole.refusal.status != 431 &&
      (bytes.rfind("GET ", 0) == 0 || bytes.rfind("HEAD ", 0) == 0))
    failed("GET or HEAD refused from its head", bytes);

  // httplib's own parser reading through the reader.
  static ParsingServer server;
  RequestHead head2(limits, allowedAt);
  head2.begin();
  const Routed routed = server.parse(bytes, head2);
  if (head2.refusal().status != 0 && head2.refusal().status != whole.refusal.status)
    failed("a refusal under httplib that the whole bytes do not give", bytes);
  if (!routed.reached) return 0;
  if (routed.refused != 0) failed("httplib routed a refused request", bytes);
  if (head2.malformed())
    failed("httplib routed a request line the reader took for malformed", bytes);
  if (routed.inHead || routed.at != end) failed("httplib's head ended elsewhere", bytes);
  if (routed.method != "GET" && routed.method != "HEAD" && routed.method != "POST")
    failed("httplib routed the method " + routed.method, bytes);
  if (routed.method == "POST" && routed.chunked != head2.chunked())
    failed("httplib and the reader differ on a chunked body", bytes);
  if (routed.method == "POST" && !routed.chunked) {
    const std::string& length = routed.contentLength;
    const std::size_t digits = length.find_first_not_of('0');
    if (!routed.hasLength || length.empty() ||
        length.find_first_not_of("0123456789") != std::string::npos ||
        (digits != std::string::npos &&
         (length.size() - digits > 6 || std::stoul(length.substr(digits)) > limits.bodyBytes)))
      failed("httplib routed a POST of length \"" + length + "\"", bytes);
  }
  return 0;
}
