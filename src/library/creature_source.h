// The UTF-8 source of a creature file, and the two conversions between a
// source and the file the program reads (Shift-JIS, CP932, with CR LF line
// ends): encode writes a file from a source, decode a source from a file.
//
// A source is UTF-8 text with LF or CR LF line ends, with or without a byte
// order mark; each line end becomes CR LF. The bytes of a file that have no
// character of their own are written in the source as an escape between
// "⟦" (U+27E6) and "⟧" (U+27E7) holding them as pairs of hex digits, with
// blanks or line ends between the pairs if wanted: ⟦1A⟧, ⟦82 A0⟧. Shift-JIS
// has neither bracket, so an escape is never part of a creature's text and
// no other character needs escaping (a backslash is a backslash).
//
// An escape that ends with the byte 0D (CR), or the empty escape ⟦⟧, takes
// the place of the line end after it: the LF that follows adds nothing. So
// "text⟦0D⟧" ends a line with CR alone and "text⟦⟧" at the end of a file
// leaves its last line without a line end.
//
// Decode escapes stray bytes, two-byte codes without a character, codes
// whose character encodes to other bytes (CP932 gives some characters two
// codes), control bytes (a tab and a LF inside a line too), a line ended by
// CR alone, a last line without a line end, and a byte 1Ah with everything
// after it; so that encoding what decode wrote gives back every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bestiaron {

inline constexpr std::string_view kEscapeOpen = "⟦";
inline constexpr std::string_view kEscapeClose = "⟧";

// A source that cannot become a creature file; line and column (in
// characters) from 1. The message names the character and what to do.
class CreatureSourceError : public std::runtime_error {
 public:
  CreatureSourceError(std::uint32_t line, std::uint32_t column, const std::string& what)
      : std::runtime_error(what), line_(line), column_(column) {}
  std::uint32_t line() const { return line_; }
  std::uint32_t column() const { return column_; }

 private:
  std::uint32_t line_;
  std::uint32_t column_;
};

// The creature file of a source. Refuses, naming the first, characters that
// CP932 lacks, bytes that are not UTF-8, control characters other than a
// tab (they are written as escapes), a CR alone and malformed escapes.
std::string encodeCreatureSource(std::string_view utf8);

struct DecodedSource {
  std::string text;         // UTF-8, LF line ends, ending with a LF (or empty)
  std::size_t escapes = 0;  // how many ⟦…⟧ it holds
};

// The source of a creature file's bytes, whatever they hold.
DecodedSource decodeCreatureFile(std::string_view bytes);

}  // namespace bestiaron
