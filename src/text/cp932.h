// CP932 from Unicode: the code of a character, for texts that come into the
// program as UTF-8 (decodePair and isAmbiguousWidth, the other way, are in
// text/sjis.h beside the characters they describe).
#pragma once

#include <cstdint>
#include <optional>

namespace bestiaron::sjis {

// The one- or two-byte code (a two-byte code as lead << 8 | trail), or
// nothing when CP932 lacks the character.
std::optional<std::uint16_t> encodeCodePoint(char32_t cp);

}  // namespace bestiaron::sjis
