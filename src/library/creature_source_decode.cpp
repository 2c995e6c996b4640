// Decoding a creature file into its source: every character that encodes
// back to the same bytes as itself, every other byte in an escape, line by
// line as the loader reads lines (CR LF, or CR alone).
#include <algorithm>
#include <cstdio>

#include "library/creature_source.h"
#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';
// Bytes per line of a long escape, so that the dead bytes after a 1Ah stay
// readable in an editor.
constexpr std::size_t kEscapeBytesPerLine = 32;

// Whether the character stands for itself in a source: it is printable, and
// CP932 encodes it back to exactly these bytes.
bool standsForItself(const sjis::Char& c) {
  switch (c.kind) {
    case sjis::CharKind::Ascii:
    case sjis::CharKind::HalfWidthKana:
      return true;
    case sjis::CharKind::Pair: {
      const auto code = sjis::encodeCodePoint(c.codePoint);
      const auto lead = static_cast<unsigned char>(c.bytes[0]);
      const auto trail = static_cast<unsigned char>(c.bytes[1]);
      return code && *code == ((lead << 8) | trail);
    }
    default:
      return false;
  }
}

class Decoder {
 public:
  DecodedSource run(std::string_view bytes) {
    const std::size_t end = std::min(bytes.find(kCtrlZ), bytes.size());
    const std::string_view text = bytes.substr(0, end);
    bool lineOpen = false;  // bytes of a line were read, its line end not yet
    for (std::size_t i = 0; i < text.size();) {
      if (text[i] == kCr) {
        const bool crLf = i + 1 < text.size() && text[i + 1] == kLf;
        if (!crLf) pending_ += kCr;  // a CR alone: the escape stands for the line end
        flush();
        out_.text += kLf;
        i += crLf ? 2 : 1;
        lineOpen = false;
        continue;
      }
      const sjis::Char c = sjis::charAt(text, i);
      if (standsForItself(c)) {
        flush();
        utf8::append(out_.text, c.codePoint);
      } else {
        pending_.append(c.bytes);
      }
      i += c.bytes.size();
      lineOpen = true;
    }
    if (end < bytes.size()) {
      // The 1Ah and what follows: never read, kept byte for byte.
      pending_.append(bytes.substr(end));
      lineOpen = pending_.back() != kCr;
    }
    if (lineOpen) {
      flush();
      // The file ends without a line end: the empty escape takes the place
      // of the source's last LF.
      out_.text += kEscapeOpen;
      out_.text += kEscapeClose;
      ++out_.escapes;
      out_.text += kLf;
    } else if (!pending_.empty()) {
      flush();
      out_.text += kLf;
    }
    return std::move(out_);
  }

 private:
  void flush() {
    if (pending_.empty()) return;
    out_.text += kEscapeOpen;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
      if (k > 0) out_.text += k % kEscapeBytesPerLine == 0 ? kLf : ' ';
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(pending_[k]));
      out_.text += hex;
    }
    out_.text += kEscapeClose;
    ++out_.escapes;
    pending_.clear();
  }

  std::string pending_;  // bytes that go into the next escape
  DecodedSource out_;
};

}  // namespace

DecodedSource decodeCreatureFile(std::string_view bytes) { return Decoder().run(bytes); }

}  // namespace bestiaron
