// Shift-JIS <-> UTF-8 over the CP932 tables generated at build time.
#include "library/sjis.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace bestiaron::sjis {
namespace detail {
extern const std::uint16_t kDoubleByte[60 * 189];
extern const std::uint32_t kReverse[][2];
extern const std::size_t kReverseSize;
extern const std::uint8_t kAmbiguousWidth[(60 * 189 + 7) / 8];
}  // namespace detail

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool isTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool isHalfWidthKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

char32_t decodePair(unsigned char lead, unsigned char trail) {
  if (!isLeadByte(lead) || !isTrailByte(trail)) return 0;
  int li = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  return detail::kDoubleByte[li * 189 + (trail - 0x40)];
}

bool isAmbiguousWidth(unsigned char lead, unsigned char trail) {
  if (!isLeadByte(lead) || !isTrailByte(trail)) return false;
  const int index = (lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31) * 189 + (trail - 0x40);
  return (detail::kAmbiguousWidth[index / 8] >> (index % 8)) & 1;
}

namespace {

// Writes the UTF-8 form of cp at p and returns the end: at most 4 bytes, and
// at most 3 for the code points a Shift-JIS text can hold, all in the BMP.
char* putUtf8(char* p, char32_t cp) {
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

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
  char bytes[4];
  out.append(bytes, static_cast<std::size_t>(putUtf8(bytes, cp) - bytes));
}

// Written into a buffer sized for the longest result and cut to length once:
// appending byte by byte costs a call per byte (every sheet, every JSON line
// and every frame goes through here). Each input byte gives at most 3 bytes:
// a one-byte character 1 or 3 (half-width katakana, U+FFFD), a pair 3.
std::string toUtf8(std::string_view sjis, Invalid invalid) {
  const bool screen = invalid == Invalid::Screen;
  std::string out(sjis.size() * 3, '\0');
  char* p = out.data();
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    auto b = static_cast<unsigned char>(sjis[i]);
    if (b < 0x80) {
      *p++ = static_cast<char>(b);
    } else if (isHalfWidthKana(b)) {
      p = putUtf8(p, 0xFF61 + (b - 0xA1));
    } else if (isLeadByte(b) && i + 1 < sjis.size() &&
               isTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
      char32_t cp = decodePair(b, static_cast<unsigned char>(sjis[i + 1]));
      ++i;
      p = putUtf8(p, cp != 0 ? cp : screen ? U'〓' : U'\uFFFD');
    } else {
      // A stray byte: 80, A0, FD-FF, or a lead byte without a valid second byte.
      if (screen)
        *p++ = '?';
      else
        p = putUtf8(p, U'\uFFFD');
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

long decodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  long cp = 0;
  long least = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, least = 0x10000;
  } else {
    ++i;
    return -1;
  }
  if (i + extra >= s.size()) {
    ++i;
    return -1;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

std::optional<std::string> fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    long cp = decodeUtf8(utf8, i);
    if (cp < 0) return std::nullopt;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto* begin = detail::kReverse;
    const auto* end = detail::kReverse + detail::kReverseSize;
    const auto* it = std::lower_bound(
        begin, end, static_cast<std::uint32_t>(cp),
        [](const std::uint32_t(&entry)[2], std::uint32_t key) { return entry[0] < key; });
    if (it == end || (*it)[0] != static_cast<std::uint32_t>(cp)) return std::nullopt;
    std::uint32_t code = (*it)[1];
    if (code > 0xFF) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  }
  return out;
}

std::string lit(std::string_view utf8) {
  auto s = fromUtf8(utf8);
  if (!s) throw std::logic_error("built-in text has no Shift-JIS form: " + std::string(utf8));
  return *s;
}

}  // namespace bestiaron::sjis
