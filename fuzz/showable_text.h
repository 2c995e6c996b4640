// What the creature-file fuzz targets require of every text they make: that
// a terminal may be shown it. The checks are the harness's own, not code
// under test: built without coverage hooks, so that the fuzzer is neither
// slowed nor steered by them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text/utf8.h"

#define HARNESS_ONLY __attribute__((no_sanitize("coverage")))

namespace bestiaron::fuzz {
// True when all eight bytes are from 20h to 7Eh, as most of every output
// is; a false answer only means a closer look.
inline HARNESS_ONLY bool printableAscii8(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  const std::uint64_t below20 = (word - kOnes * 0x20) & ~word;
  const std::uint64_t is7F = (word ^ (kOnes * 0x7F)) - kOnes;
  return ((below20 | word | is7F) & kHighs) == 0;
}

// True when the three bytes at `i` are a character from U+1000 to U+CFFF or
// from U+E000 to U+FFFF (lead byte E1h-ECh or EEh-EFh, two continuation
// bytes), as most Japanese text is: always UTF-8, never a control. A false
// answer only means a closer look.
inline HARNESS_ONLY bool japanese3(std::string_view text, std::size_t i) {
  if (i + 3 > text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[i]);
  return lead >= 0xE1 && lead <= 0xEF && lead != 0xED &&
         (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
         (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80;
}

// A fault when `text` is not what a terminal may be shown: UTF-8 without
// C0 controls but line feed and form feed, DEL or C1 controls (which some
// terminals obey as escape sequences too).
inline HARNESS_ONLY void requireShowable(std::string_view text, const char* what) {
  for (std::size_t i = 0; i < text.size();) {
    while (i + 8 <= text.size() && printableAscii8(text.data() + i)) i += 8;
    if (i >= text.size()) break;
    if (japanese3(text, i)) {
      i += 3;
      continue;
    }
    const std::size_t at = i;
    const long cp = utf8::decode(text, i);
    if (cp >= 0 && (cp >= 0x20 || cp == '\n' || cp == '\f') && cp != 0x7F &&
        (cp < 0x80 || cp >= 0xA0))
      continue;
    std::fprintf(stderr, "%s: byte %zu (%02X) is not for a terminal\n", what, at,
                 static_cast<unsigned char>(text[at]));
    std::abort();
  }
}

}  // namespace bestiaron::fuzz
