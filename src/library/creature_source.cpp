// Encoding a creature file source: UTF-8 to Shift-JIS (CP932), line ends to
// CR LF, escapes to their bytes, in one pass that counts lines and columns
// so that a refusal can say where.
#include "library/creature_source.h"

#include <cstdio>

#include "text/cp932.h"
#include "text/shown_text.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string hexByte(unsigned char b) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", b);
  return text;
}

std::string codePointName(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// The characters a Japanese editor most often writes in place of the one
// CP932 has (the JIS and Microsoft tables map these codes differently).
std::string_view lookAlikeInCp932(char32_t cp) {
  switch (cp) {
    case U'\u301C':  // WAVE DASH
      return "～";
    case U'\u2016':  // DOUBLE VERTICAL LINE
      return "∥";
    case U'\u2212':  // MINUS SIGN
      return "－";
    case U'\u2014':  // EM DASH
      return "―";
    case U'\u00A2':
      return "￠";
    case U'\u00A3':
      return "￡";
    case U'\u00AC':
      return "￢";
    case U'\u00A5':  // YEN SIGN: the byte 5C, shown as a backslash or a yen
      return "\\";
    default:
      return {};
  }
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int hexValue(char c) {
  if (c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

class Encoder {
 public:
  explicit Encoder(std::string_view source) : in_(source) {
    if (in_.substr(0, kByteOrderMark.size()) == kByteOrderMark) pos_ = kByteOrderMark.size();
    out_.reserve(in_.size() + in_.size() / 16);
  }

  std::string run() {
    while (pos_ < in_.size()) {
      if (lineEndAt(pos_)) {
        endLine();
        if (!lineEndAbsorbed_) out_ += "\r\n";
        lineEndAbsorbed_ = false;
      } else if (in_.substr(pos_, kEscapeOpen.size()) == kEscapeOpen) {
        escape();
      } else {
        character();
        lineEndAbsorbed_ = false;
      }
    }
    return std::move(out_);
  }

 private:
  // The length of a line end (LF or CR LF) at `at`, or 0.
  std::size_t lineEndAt(std::size_t at) const {
    if (at < in_.size() && in_[at] == '\n') return 1;
    if (at + 1 < in_.size() && in_[at] == '\r' && in_[at + 1] == '\n') return 2;
    return 0;
  }

  void endLine() {
    pos_ += lineEndAt(pos_);
    ++line_;
    column_ = 1;
  }

  [[noreturn]] void refuse(const std::string& what) const {
    throw CreatureSourceError(line_, column_, what);
  }

  // ⟦ hex pairs ⟧, blanks, tabs and line ends between the pairs.
  void escape() {
    const std::uint32_t openLine = line_, openColumn = column_;
    pos_ += kEscapeOpen.size();
    ++column_;
    std::string bytes;
    for (;;) {
      if (pos_ >= in_.size())
        throw CreatureSourceError(openLine, openColumn,
                                  "the escape \"⟦\" is not closed with \"⟧\" before the end of "
                                  "the source");
      if (in_.substr(pos_, kEscapeClose.size()) == kEscapeClose) break;
      const char c = in_[pos_];
      if (lineEndAt(pos_) != 0) {
        endLine();
      } else if (c == ' ' || c == '\t') {
        ++pos_;
        ++column_;
      } else if (isHexDigit(c)) {
        if (pos_ + 1 >= in_.size() || !isHexDigit(in_[pos_ + 1]))
          refuse("an escape holds bytes as pairs of hex digits (⟦1A⟧, ⟦82 A0⟧): \"" +
                 std::string(1, c) + "\" has no second digit");
        bytes += static_cast<char>(hexValue(c) * 16 + hexValue(in_[pos_ + 1]));
        pos_ += 2;
        column_ += 2;
      } else {
        refuse(
            "an escape holds bytes as pairs of hex digits (⟦1A⟧, ⟦82 A0⟧), closed with "
            "\"⟧\": " +
            describe(c) + " is not one");
      }
    }
    pos_ += kEscapeClose.size();
    ++column_;
    out_ += bytes;
    lineEndAbsorbed_ = bytes.empty() || bytes.back() == '\r';
  }

  // How a character of the source that begins with byte `c` is named.
  std::string describe(char c) const {
    std::size_t i = pos_;
    const long cp = utf8::decode(in_, i);
    if (cp < 0) return "the byte " + hexByte(static_cast<unsigned char>(c));
    // A control or format character by its code point alone: shown, it
    // would act on the message (U+202E reverses the rest of the line).
    const std::string_view character = in_.substr(pos_, i - pos_);
    if (shownText(character) != character) return codePointName(static_cast<char32_t>(cp));
    return "\"" + std::string(character) + "\" (" + codePointName(static_cast<char32_t>(cp)) + ")";
  }

  void character() {
    std::size_t next = pos_;
    const long cp = utf8::decode(in_, next);
    if (cp < 0)
      refuse("the byte " + hexByte(static_cast<unsigned char>(in_[pos_])) +
             " is not UTF-8: save the source as UTF-8 (a creature file already in "
             "Shift-JIS becomes a source with \"bestiaron decode\"); to put this byte into "
             "the file as it is, write ⟦" +
             hexByte(static_cast<unsigned char>(in_[pos_])) + "⟧");
    if (cp == '\r')
      refuse(
          "a CR without a LF after it: a line ends with LF or CR LF; for a line that "
          "is to end with CR alone, write ⟦0D⟧");
    if (cp == 0x1A)
      refuse(
          "the control character U+001A (Ctrl-Z) ends a creature file where it stands; "
          "if that is meant, write ⟦1A⟧");
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F)
      refuse("the control character " + codePointName(static_cast<char32_t>(cp)) +
             " cannot be written as it is: for that byte write ⟦" +
             hexByte(static_cast<unsigned char>(cp)) + "⟧");
    if (in_.substr(pos_, kEscapeClose.size()) == kEscapeClose)
      refuse("\"⟧\" closes no escape: an escape begins with \"⟦\"");
    const auto code = sjis::encodeCodePoint(static_cast<char32_t>(cp));
    if (!code) {
      std::string what = describe(in_[pos_]) + " has no Shift-JIS (CP932) form";
      const std::string_view instead = lookAlikeInCp932(static_cast<char32_t>(cp));
      what += instead.empty() ? ": replace it" : ": write \"" + std::string(instead) + "\" instead";
      refuse(what);
    }
    if (*code > 0xFF) out_ += static_cast<char>(*code >> 8);
    out_ += static_cast<char>(*code & 0xFF);
    pos_ = next;
    ++column_;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
  // The last thing read was an escape that stands for the line end.
  bool lineEndAbsorbed_ = false;
  std::string out_;
};

}  // namespace

std::string encodeCreatureSource(std::string_view utf8) { return Encoder(utf8).run(); }

}  // namespace bestiaron
