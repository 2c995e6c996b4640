// Folding for searches.
#include "text/search_folding.h"

#include <array>

#include "text/utf8.h"

namespace bestiaron {

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The full-width forms of the half-width katakana U+FF61 to U+FF9F, in
// order: punctuation, small kana, the long vowel mark, the kana, the two
// voiced marks (as the spacing marks U+309B and U+309C).
constexpr std::array<char16_t, 63> kFullWidthOfHalfWidth = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

// The katakana a full-width kana becomes with the voiced mark (dakuten,
// `semi` false) or the semi-voiced mark (handakuten) after it; 0 when it
// takes none.
char32_t voiced(char32_t kana, bool semi) {
  const bool hRow = kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0;
  if (semi) return hRow ? kana + 2 : 0;
  if (hRow) return kana + 1;
  // カ to ト take it one code point on, except the small ッ between them.
  if (kana >= 0x30AB && kana <= 0x30C2) return (kana - 0x30AB) % 2 == 0 ? kana + 1 : 0;
  if (kana == 0x30C4 || kana == 0x30C6 || kana == 0x30C8) return kana + 1;
  if (kana == 0x30A6) return 0x30F4;  // ヴ
  if (kana == 0x30EF) return 0x30F7;  // ヷ
  if (kana == 0x30F2) return 0x30FA;  // ヺ
  return 0;
}

}  // namespace

std::string foldForSearch(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t from = i;
    const long cp = utf8::decode(utf8, i);
    if (cp >= 0xFF01 && cp <= 0xFF5E) {
      out += foldAscii(static_cast<char>(cp - 0xFF01 + 0x21));
    } else if (cp == 0x3000) {
      out += ' ';
    } else if (cp >= 0 && cp < 0x80) {
      out += foldAscii(static_cast<char>(cp));
    } else if (cp == 0xD7) {
      out += 'x';  // the multiplication sign of "灰色狼×2"
    } else if ((cp >= 0x3041 && cp <= 0x3096) || cp == 0x309D || cp == 0x309E) {
      utf8::append(out, static_cast<char32_t>(cp + 0x60));  // hiragana as katakana
    } else if (cp >= 0xFF61 && cp <= 0xFF9F) {
      char32_t kana = kFullWidthOfHalfWidth[static_cast<std::size_t>(cp - 0xFF61)];
      // A half-width voiced mark is a character of its own: it joins the
      // kana before it.
      std::size_t next = i;
      const long mark = next < utf8.size() ? utf8::decode(utf8, next) : -1;
      if (mark == 0xFF9E || mark == 0xFF9F) {
        if (const char32_t joined = voiced(kana, mark == 0xFF9F)) {
          kana = joined;
          i = next;
        }
      }
      utf8::append(out, kana);
    } else {
      out.append(utf8.substr(from, i - from));
    }
  }
  return out;
}

}  // namespace bestiaron
