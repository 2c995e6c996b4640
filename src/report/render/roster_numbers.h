// Whole numbers and short texts as the rosters write them, by the cheapest
// way for the values nearly every individual has: a creature's numbers of
// -99 to 999 from json's table of their texts, the numbers of the
// individuals of a long roll in four digits, a damage bonus in a few moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "report/render/json_writer.h"

namespace bestiaron {

// The text of `v` when it is a whole number of json::kSmallLow to
// json::kSmallHigh, null for any other value. With SSE2 the processor's
// conversion comes first, without a range check before it: a value out of
// range or NaN gives INT_MIN, which is out of range too.
inline const json::SmallNumberText* smallNumberText(float v) {
#if defined(__SSE2__)
  const int whole = _mm_cvttss_si32(_mm_set_ss(v));
#else
  if (!(v >= static_cast<float>(json::kSmallLow) && v <= static_cast<float>(json::kSmallHigh)))
    return nullptr;
  const auto whole = static_cast<int>(v);
#endif
  if (static_cast<float>(whole) != v) return nullptr;
  const auto index =
      static_cast<std::uint32_t>(whole) - static_cast<std::uint32_t>(json::kSmallLow);
  if (index > static_cast<std::uint32_t>(json::kSmallHigh - json::kSmallLow)) return nullptr;
  return &json::kSmallNumbers[index];
}

// The most values smallNumbers() takes at once.
inline constexpr std::size_t kSmallBatch = 16;

// Whether each of the `n` (at most kSmallBatch) values at `v` is a whole
// number of json::kSmallLow to json::kSmallHigh; when they are, index[k] is
// the place of v[k]'s text in json::kSmallNumbers. With SSE2 four values are
// converted and checked at once, so that writing one is a load of its text
// and a copy, where smallNumberText() tests each.
inline bool smallNumbers(const float* v, std::size_t n, std::uint32_t (&index)[kSmallBatch]) {
#if defined(__SSE2__)
  if (n >= 4) {
    const __m128i below = _mm_set1_epi32(json::kSmallLow - 1);
    const __m128i above = _mm_set1_epi32(json::kSmallHigh + 1);
    const __m128i low = _mm_set1_epi32(json::kSmallLow);
    __m128i good = _mm_set1_epi32(-1);
    // Four at a time, the last four ending at n (overlapping the group
    // before them when n is not a multiple of four).
    for (std::size_t i = 0;; i += 4) {
      if (i + 4 > n) i = n - 4;
      const __m128 x = _mm_loadu_ps(v + i);
      // Out of range or NaN: INT_MIN, out of range too.
      const __m128i whole = _mm_cvttps_epi32(x);
      const __m128i exact = _mm_castps_si128(_mm_cmpeq_ps(_mm_cvtepi32_ps(whole), x));
      const __m128i inRange =
          _mm_and_si128(_mm_cmpgt_epi32(whole, below), _mm_cmplt_epi32(whole, above));
      good = _mm_and_si128(good, _mm_and_si128(exact, inRange));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(index + i), _mm_sub_epi32(whole, low));
      if (i + 4 == n) break;
    }
    return _mm_movemask_epi8(good) == 0xFFFF;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) {
    const json::SmallNumberText* t = smallNumberText(v[i]);
    if (t == nullptr) return false;
    index[i] = static_cast<std::uint32_t>(t - json::kSmallNumbers.data());
  }
  return true;
}

// `n`, 1000 to 9999, in the four bytes at p, without the general writer's
// loop.
inline void putFourDigits(char* p, std::uint32_t n) {
  p[0] = static_cast<char>('0' + n / 1000);
  p[1] = static_cast<char>('0' + n / 100 % 10);
  p[2] = static_cast<char>('0' + n / 10 % 10);
  p[3] = static_cast<char>('0' + n % 10);
}

// `n` bytes of up to 8 at p, in a few moves that may overlap, where memcpy
// of a length not known is a call.
inline void copyShort(char* p, const char* from, std::size_t n) {
  if (n >= 4) {
    std::memcpy(p, from, 4);
    std::memcpy(p + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    p[0] = from[0];
    p[n / 2] = from[n / 2];
    p[n - 1] = from[n - 1];
  }
}

// A whole number at p, which has room for 20 bytes; returns the end.
inline char* putCount(char* p, std::int64_t v) {
  if (v >= 0 && v <= json::kSmallHigh) return json::putSmall(p, static_cast<int>(v));
  if (v >= 1000 && v <= 9999) {
    putFourDigits(p, static_cast<std::uint32_t>(v));
    return p + 4;
  }
  return json::Cursor::putInteger(p, v);
}

}  // namespace bestiaron
