// UTF-8, the form of every text at the program's edges: the one decoder, and
// the encoder of one code point.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bestiaron::utf8 {

// How many bytes the sequence that starts with `b` claims: 1 for ASCII and
// for a byte that starts no sequence (a continuation byte, F8-FF).
constexpr std::size_t sequenceLength(unsigned char b) {
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

// Decodes the character at s[i] and moves i past it. Malformed input gives
// -1: a bad or cut sequence moves i one byte on, an overlong form, a
// surrogate or a code point beyond 10FFFF moves it past the sequence.
long decode(std::string_view s, std::size_t& i);

// Writes the UTF-8 form of cp at p (at most 4 bytes) and returns its end.
inline char* put(char* p, char32_t cp) {
  if (cp < 0x80) {
    *p++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *p++ = static_cast<char>(0xC0 | (cp >> 6));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (cp >> 12));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (cp >> 18));
    *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return p;
}

inline void append(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(put(bytes, cp) - bytes));
}

}  // namespace bestiaron::utf8
