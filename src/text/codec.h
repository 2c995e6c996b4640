// The one codec of the program: texts are Shift-JIS (CP932) bytes inside,
// UTF-8 at the edges (terminal, JSON, saved files, standard output and
// error, UTF-8 sources).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bestiaron::sjis {

// What becomes of the characters that UTF-8 cannot show as they are.
enum class Invalid {
  // U+FFFD for a stray byte or an unmapped pair; control bytes pass through
  // (JSON escapes them, files keep them).
  Replacement,
  // As Replacement, and every control byte "?": for standard output and
  // error, where an escape sequence or a line feed from a creature file must
  // neither reach the terminal nor break a one-line message.
  Printable,
  // What the screen shows: "?" for a stray or control byte, 〓 for an
  // unmapped pair.
  Screen,
};

// Shift-JIS to UTF-8.
std::string toUtf8(std::string_view sjis, Invalid invalid = Invalid::Replacement);
// The same appended to `out`, which allocates nothing when `out` has room.
void appendUtf8(std::string& out, std::string_view sjis, Invalid invalid = Invalid::Replacement);

// toUtf8(sjis, Invalid::Printable).
inline std::string printableUtf8(std::string_view sjis) { return toUtf8(sjis, Invalid::Printable); }

// UTF-8 to Shift-JIS. Empty optional when a character has no CP932 code or the
// input is not valid UTF-8.
std::optional<std::string> fromUtf8(std::string_view utf8);

// fromUtf8 for texts built into the program, which are known to convert.
std::string lit(std::string_view utf8);

// A UTF-8 text from outside (a file name, a system message) for the screen:
// Shift-JIS, with "?" for every character CP932 lacks, every control
// character (C0, DEL, C1) and every byte of broken UTF-8.
std::string screenText(std::string_view utf8);

}  // namespace bestiaron::sjis
