// The one codec of the program: texts are Shift-JIS (CP932) bytes inside,
// UTF-8 at the edges (terminal, JSON, saved files, UTF-8 sources).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bestiaron::sjis {

// 81-9F and E0-FC start a two-byte character.
bool isLeadByte(unsigned char b);
// 40-7E and 80-FC may follow a lead byte.
bool isTrailByte(unsigned char b);
// One-byte half-width katakana, A1-DF.
bool isHalfWidthKana(unsigned char b);

// The Unicode character of a two-byte code, or 0 when the pair is well formed
// but CP932 gives it no character (user-defined area and gaps).
char32_t decodePair(unsigned char lead, unsigned char trail);

// True for a two-byte code whose character glibc's wcwidth (read when the
// program is built) does not call two columns wide: the East Asian ambiguous
// characters such as ■ ↑ ○ ※, which terminals set to CJK widths draw two
// columns wide and others one. False for plainly wide characters and for pairs
// without a character.
bool isAmbiguousWidth(unsigned char lead, unsigned char trail);

// How bytes that do not decode are shown.
enum class Invalid {
  Replacement,  // U+FFFD, for JSON and saved files
  Screen,       // "?" for a stray byte, 〓 for an unmapped pair, as on the screen
};

// Shift-JIS to UTF-8. Control bytes are passed through unchanged; callers that
// write to a terminal filter them themselves.
std::string toUtf8(std::string_view sjis, Invalid invalid = Invalid::Replacement);

// UTF-8 to Shift-JIS. Empty optional when a character has no CP932 code or the
// input is not valid UTF-8.
std::optional<std::string> fromUtf8(std::string_view utf8);

// fromUtf8 for texts built into the program, which are known to convert.
std::string lit(std::string_view utf8);

// Decodes the UTF-8 character at s[i] and moves i past it. Malformed input
// (a bad or cut sequence, an overlong form, a surrogate) gives -1 and moves i
// one byte on.
long decodeUtf8(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of one code point.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace bestiaron::sjis
