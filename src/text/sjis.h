// Shift-JIS characters: how the bytes of a text group into characters, what
// each one is and shows, and the one rule for cutting and padding a text to
// a width in bytes (one byte is one column on the screen).
//
// A two-byte character is a lead byte (81-9F, E0-FC) followed by a byte that
// may follow it (40-7E, 80-FC). Every other byte stands alone, a lead byte
// too when no such byte follows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/cp932_index.h"

namespace bestiaron::sjis {

// One-byte half-width katakana, A1-DF.
constexpr bool isHalfWidthKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }
// 00-1F and 7F: never shown as they are.
constexpr bool isControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

namespace detail {
// The character of every pair, by pairIndex; 0 where CP932 has none
// (text/cp932_table.cpp).
extern const std::uint16_t kDoubleByte[kPairCodes];
}  // namespace detail

// The character of a pair whose bytes are known to be a lead and a trail
// byte: 0 when CP932 gives it none. Inline: every two-byte character of
// every text shown asks.
inline char32_t decodeCheckedPair(unsigned char lead, unsigned char trail) {
  return detail::kDoubleByte[pairIndex(lead, trail)];
}

// The Unicode character of a two-byte code, or 0 when the pair is well formed
// but CP932 gives it no character (user-defined area and gaps).
inline char32_t decodePair(unsigned char lead, unsigned char trail) {
  if (!isLeadByte(lead) || !isTrailByte(trail)) return 0;
  return decodeCheckedPair(lead, trail);
}

// True for a two-byte code whose character glibc's wcwidth (when the table
// was made) does not call two columns wide: the East Asian ambiguous
// characters such as ■ ↑ ○ ※, which terminals set to CJK widths draw two
// columns wide and others one. False for plainly wide characters and for
// pairs without a character.
bool isAmbiguousWidth(unsigned char lead, unsigned char trail);

enum class CharKind : std::uint8_t {
  Ascii,          // 20-7E
  HalfWidthKana,  // A1-DF
  Pair,           // a two-byte character CP932 has
  UnmappedPair,   // a two-byte code CP932 gives no character
  Stray,          // 80, A0, FD-FF, or a lead byte standing alone
  Control,        // 00-1F, 7F
};

// What the screen shows for an unmapped pair.
inline constexpr char32_t kGeta = U'〓';

// What a character is, apart from where its bytes stand.
struct CharInfo {
  CharKind kind = CharKind::Stray;
  // Its Unicode character: the byte itself for ASCII and control bytes, 0
  // for a stray byte and an unmapped pair.
  char32_t codePoint = 0;

  // A two-byte character, two columns wide.
  bool isPair() const { return kind == CharKind::Pair || kind == CharKind::UnmappedPair; }

  // What the screen shows: "?" for a stray or control byte, 〓 for an
  // unmapped pair, the character itself otherwise.
  char32_t shown() const {
    switch (kind) {
      case CharKind::Stray:
      case CharKind::Control:
        return U'?';
      case CharKind::UnmappedPair:
        return kGeta;
      default:
        return codePoint;
    }
  }
};

// Every byte standing alone, looked up.
inline constexpr auto kOneByte = [] {
  std::array<CharInfo, 256> chars{};
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<unsigned char>(i);
    if (isControl(b))
      chars[i] = {CharKind::Control, b};
    else if (b < 0x80)
      chars[i] = {CharKind::Ascii, b};
    else if (isHalfWidthKana(b))
      chars[i] = {CharKind::HalfWidthKana, static_cast<char32_t>(0xFF61 + (b - 0xA1))};
    else
      chars[i] = {CharKind::Stray, 0};
  }
  return chars;
}();

// A byte standing alone.
constexpr CharInfo oneByte(unsigned char b) { return kOneByte[b]; }

// A lead byte and a byte that may follow it.
inline CharInfo pairOf(unsigned char lead, unsigned char trail) {
  const char32_t cp = decodePair(lead, trail);
  return {cp != 0 ? CharKind::Pair : CharKind::UnmappedPair, cp};
}

// True when no byte of `text` is from 80: every byte then stands alone,
// since a lead byte is from 81. Eight bytes at a time.
inline bool isAscii(std::string_view text) {
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::size_t i = 0;
  std::uint64_t any = 0;
  for (std::uint64_t w; i + 8 <= text.size(); i += 8) {
    std::memcpy(&w, text.data() + i, sizeof w);
    any |= w;
  }
  for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
  return (any & kHighs) == 0;
}

// One character of a text and its bytes.
struct Char : CharInfo {
  std::string_view bytes;
  // Columns on the screen: one per byte.
  std::size_t columns() const { return bytes.size(); }
};

// The bytes of the character that starts at text[pos] (pos < text.size()):
// 2 for a lead byte and a byte that may follow it, else 1.
inline std::size_t charLength(std::string_view text, std::size_t pos) {
  return isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                 isTrailByte(static_cast<unsigned char>(text[pos + 1]))
             ? 2
             : 1;
}

// The character that starts at text[pos] (pos < text.size()).
inline Char charAt(std::string_view text, std::size_t pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (isLeadByte(b) && pos + 1 < text.size()) {
    const auto t = static_cast<unsigned char>(text[pos + 1]);
    if (isTrailByte(t)) {
      const char32_t cp = decodeCheckedPair(b, t);
      return {{cp != 0 ? CharKind::Pair : CharKind::UnmappedPair, cp},
              std::string_view(text.data() + pos, 2)};
    }
  }
  return {oneByte(b), std::string_view(text.data() + pos, 1)};
}

// The characters of a text, in order: for (const sjis::Char& c : sjis::Chars(text)).
class Chars {
 public:
  explicit Chars(std::string_view text) : text_(text) {}

  class iterator {
   public:
    iterator(std::string_view text, std::size_t pos) : text_(text), pos_(pos) {}
    Char operator*() const { return charAt(text_, pos_); }
    iterator& operator++() {
      pos_ += charLength(text_, pos_);
      return *this;
    }
    bool operator==(const iterator& other) const { return pos_ == other.pos_; }
    std::size_t position() const { return pos_; }

   private:
    std::string_view text_;
    std::size_t pos_;
  };

  iterator begin() const { return {text_, 0}; }
  iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

// The longest start of `text` that holds only whole characters and is at
// most `width` bytes: a two-byte character that would cross the edge is
// left out.
std::string_view cut(std::string_view text, std::size_t width);

// Appends `text` cut to `width` bytes and filled up to exactly `width` with
// `fill` (a one- or two-byte character), then with blanks where a two-byte
// fill no longer fits. A lead byte standing alone at the end of the text
// would pair with a two-byte fill and show a character the text does not
// hold, so one blank goes right after it.
void appendPadded(std::string& out, std::string_view text, std::size_t width,
                  std::string_view fill = " ");

}  // namespace bestiaron::sjis
