// The head of one request as the guard reads it, in the bytes httplib's
// parser takes (its line reader takes them one at a time): held to the
// bounds of its lines and bytes, and judged on what it alone shows: the
// method once the request line is whole, a POST's length once the head is,
// so that a request the server will not serve is answered at once instead
// of after a body it would wait for. It reads the head as
// httplib does (a line ends in CR LF, the head at the first empty one, a
// header's value trimmed and percent-decoded), so that what it judges is
// what httplib would go on to act on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "web/server_limits.h"

namespace bestiaron::web {

// The methods the server takes at a path, as the Allow header names them
// ("GET, HEAD", "POST"), or none when it has no such address.
using AllowedMethods = std::function<std::optional<std::string>(const std::string& path)>;

struct HeadRefusal {
  int status = 0;      // 0: not refused
  std::string reason;  // the bound or the rule the request broke
  std::string allow;   // 405: the Allow header's value
};

class RequestHead {
 public:
  RequestHead(const ServerLimits& limits, AllowedMethods allowed);

  // A new request on the connection.
  void begin();
  // The next bytes as httplib reads them; false once the request is refused
  // (refusal() says with what). Past the head only a chunked body is
  // counted, against the body limit.
  bool take(const char* p, std::size_t n);

  bool inHead() const { return inHead_; }
  // The first line as it arrived, without CR and LF, its first 512 bytes.
  const std::string& requestLine() const { return requestLine_; }
  const HeadRefusal& refusal() const { return refusal_; }
  // The head was whole and let through with a chunked body.
  bool chunked() const { return chunked_; }
  // The request line is one httplib refuses (400): it would then read the
  // bytes after it as the next request.
  bool malformed() const { return malformed_; }

 private:
  bool refuse(int status, std::string reason, std::string allow = {});
  void endLine();
  bool judgeRequestLine();
  bool judgeLength();

  const ServerLimits& limits_;
  AllowedMethods allowed_;
  bool inHead_ = true;
  std::size_t headBytes_ = 0;
  std::size_t lines_ = 0;  // completed, the request line included
  std::string line_;       // the line being read, as it came
  std::string firstLine_;  // the request line with its CR LF
  std::string requestLine_;
  // The headers httplib acts on before a route: their first values.
  std::optional<std::string> contentLength_, transferEncoding_;
  bool lengthsDiffer_ = false;
  bool post_ = false;
  bool malformed_ = false;
  bool chunked_ = false;
  std::size_t bodyBytes_ = 0;
  HeadRefusal refusal_;
};

// The status line's words for the statuses the guard answers.
const char* reasonPhrase(int status);

}  // namespace bestiaron::web
