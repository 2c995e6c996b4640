// Shift-JIS <-> UTF-8 over the CP932 tables.
#include "text/codec.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "text/cp932.h"
#include "text/sjis.h"
#include "text/utf8.h"

namespace bestiaron::sjis {

// Written into room for the longest result and cut to length once:
// appending byte by byte costs a call per byte (every sheet, every JSON line
// and every frame goes through here). Each input byte gives at most 3 bytes:
// a one-byte character 1 or 3 (half-width katakana, U+FFFD), a pair 3.
namespace {

// Copies the run of printable ASCII (20-7E) that starts at bytes[i] to p and
// moves both past it. Eight bytes at a time while eight remain: each word is
// stored whole and the end of the run found in it, since the room holds
// three bytes for every byte of input, and a sheet's row is short runs of
// blanks and digits between Japanese.
inline void copyPrintableRun(const unsigned char* bytes, std::size_t size, std::size_t& i,
                             char*& p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  while (i + 8 <= size) {
    std::uint64_t w;
    std::memcpy(&w, bytes + i, sizeof w);
    std::memcpy(p, &w, sizeof w);
    // The high bit of each byte below 20, of each 7F and of each from 80:
    // exact up to the first such byte, which is all that is read of it.
    const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHighs;
    const std::uint64_t del = ((w ^ (kOnes * 0x7F)) - kOnes) & ~(w ^ (kOnes * 0x7F)) & kHighs;
    const std::uint64_t stop = below20 | del | (w & kHighs);
    if (stop != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        const auto run = static_cast<std::size_t>(std::countr_zero(stop) / 8);
        i += run;
        p += run;
        return;
      }
      break;  // elsewhere the bytes below find the end
    }
    i += 8;
    p += 8;
  }
  for (; i < size && bytes[i] >= 0x20 && bytes[i] <= 0x7E; ++i) *p++ = static_cast<char>(bytes[i]);
}

// The UTF-8 form of every pair's character, made once from the CP932 table
// on first use: a pair is then one copy of four bytes. Three bytes hold
// the character of any pair; a length of 0 marks a pair without one.
struct Utf8Pair {
  char bytes[4];
  std::uint8_t length;
};

class Utf8Pairs {
 public:
  Utf8Pairs() {
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
      Utf8Pair& pair = pairs_[i];
      const char32_t cp = detail::kDoubleByte[i];
      if (cp != 0) pair.length = static_cast<std::uint8_t>(utf8::put(pair.bytes, cp) - pair.bytes);
    }
  }
  const Utf8Pair& operator[](int index) const { return pairs_[static_cast<std::size_t>(index)]; }

 private:
  std::array<Utf8Pair, kPairCodes> pairs_{};
};

const Utf8Pairs& utf8Pairs() {
  static const Utf8Pairs pairs;
  return pairs;
}

}  // namespace

void appendUtf8(std::string& out, std::string_view sjis, Invalid invalid) {
  const std::size_t start = out.size();
  out.resize(start + sjis.size() * 3);
  char* p = out.data() + start;
  const auto* bytes = reinterpret_cast<const unsigned char*>(sjis.data());
  const std::size_t size = sjis.size();
  const Utf8Pairs& pairs = utf8Pairs();
  for (std::size_t i = 0; i < size;) {
    copyPrintableRun(bytes, size, i, p);
    // Two-byte characters, one after another, as the Japanese of a text
    // stands: copied here without the checks a character of any kind needs.
    // Four bytes are copied for up to three: the room holds three bytes for
    // each byte of input, six for the pair.
    const std::size_t pairsFrom = i;
    while (i + 1 < size && isLeadByte(bytes[i]) && isTrailByte(bytes[i + 1])) {
      const Utf8Pair& pair = pairs[pairIndex(bytes[i], bytes[i + 1])];
      if (pair.length != 0) {
        std::memcpy(p, pair.bytes, 4);
        p += pair.length;
      } else {
        p = utf8::put(p, invalid == Invalid::Screen ? kGeta : U'\uFFFD');
      }
      i += 2;
    }
    if (i != pairsFrom) continue;  // printable ASCII may follow
    if (i == size) break;
    const Char c = charAt(sjis, i);
    i += c.bytes.size();
    switch (c.kind) {
      case CharKind::Ascii:
        *p++ = static_cast<char>(c.codePoint);
        break;
      case CharKind::Control:
        *p++ = invalid == Invalid::Replacement ? static_cast<char>(c.codePoint) : '?';
        break;
      case CharKind::Stray:
      case CharKind::UnmappedPair:
        p = utf8::put(p, invalid == Invalid::Screen ? c.shown() : U'\uFFFD');
        break;
      default:
        p = utf8::put(p, c.codePoint);
        break;
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string toUtf8(std::string_view sjis, Invalid invalid) {
  std::string out;
  appendUtf8(out, sjis, invalid);
  return out;
}

std::optional<std::string> fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const long cp = utf8::decode(utf8, i);
    if (cp < 0) return std::nullopt;
    const auto code = encodeCodePoint(static_cast<char32_t>(cp));
    if (!code) return std::nullopt;
    if (*code > 0xFF) out += static_cast<char>(*code >> 8);
    out += static_cast<char>(*code & 0xFF);
  }
  return out;
}

std::string lit(std::string_view utf8) {
  auto s = fromUtf8(utf8);
  if (!s) throw std::logic_error("built-in text has no Shift-JIS form: " + std::string(utf8));
  return *s;
}

// How each character of a UTF-8 text reaches the screen:
//
//   character                          | shown as
//   -----------------------------------+---------------------------------
//   printable ASCII                    | itself
//   one CP932 has (kana, kanji, ...)   | its Shift-JIS code, one or two bytes
//   control characters (C0, DEL, C1)   | "?", one column
//   one CP932 lacks, broken UTF-8      | "?", one column per character
std::string screenText(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const long cp = utf8::decode(utf8, i);
    const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
    const auto code = control ? std::nullopt : encodeCodePoint(static_cast<char32_t>(cp));
    if (!code) {
      out += '?';
      continue;
    }
    if (*code > 0xFF) out += static_cast<char>(*code >> 8);
    out += static_cast<char>(*code & 0xFF);
  }
  return out;
}

}  // namespace bestiaron::sjis
