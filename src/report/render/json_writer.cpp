// JSON numbers and texts as nlohmann's dump() writes them.
//
// A fractional float is written as nlohmann writes the double nearest to its
// shortest decimal: that decimal itself, in dump()'s form ("0.3", "12.5",
// "1e+20", "1.5e-05"). dump() finds it with Grisu2, which gives the shortest
// decimal that lies in a slightly narrowed rounding interval of the double;
// the float's decimal lies in that interval unless it is within a hair of
// the interval's edge (a few in a thousand fractional values). Those are
// recognised and written by nlohmann itself, through its public interface.
#include "report/render/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace bestiaron::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Each byte becomes at most six (\\u00xx), and the quotes take two more.
constexpr std::size_t maxEscapedBytes(std::size_t utf8Bytes) { return 2 + 6 * utf8Bytes; }

// `utf8` in quotes and escaped at p, which has room for maxEscapedBytes;
// returns the end. Runs of bytes that need no escape are copied whole,
// eight bytes at a time tested for a control character, DEL, '"' or '\\'.
char* putEscaped(char* p, std::string_view utf8) {
  *p++ = '"';
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  auto hasZeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  const char* s = utf8.data();
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    std::size_t end = i;
    for (; end + 8 <= size; end += 8) {
      std::uint64_t w;
      std::memcpy(&w, s + end, sizeof w);
      const std::uint64_t below20 = (w - kOnes * 0x20) & ~w & kHighs;
      if ((below20 | hasZeroByte(w ^ (kOnes * '"')) | hasZeroByte(w ^ (kOnes * '\\')) |
           hasZeroByte(w ^ (kOnes * 0x7F))) != 0)
        break;
    }
    while (end < size) {
      const auto c = static_cast<unsigned char>(s[end]);
      if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F) break;
      ++end;
    }
    std::memcpy(p, s + i, end - i);
    p += end - i;
    if (end == size) break;
    const auto c = static_cast<unsigned char>(s[end]);
    i = end + 1;
    *p++ = '\\';
    switch (c) {
      case '"':
      case '\\':
        *p++ = static_cast<char>(c);
        break;
      case '\b':
        *p++ = 'b';
        break;
      case '\f':
        *p++ = 'f';
        break;
      case '\n':
        *p++ = 'n';
        break;
      case '\r':
        *p++ = 'r';
        break;
      case '\t':
        *p++ = 't';
        break;
      default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = kHex[c >> 4];
        *p++ = kHex[c & 15];
    }
  }
  *p++ = '"';
  return p;
}

// True when Grisu2 gives `text` for the double nearest to it: the decimal
// lies well inside the double's rounding interval, within 63/64 of the half
// gap to either neighbour (the interval Grisu2 searches is narrower by less
// than 1/256 of that half gap).
bool grisuGivesIt(const char* text, double nearest) {
  const long double exact = std::strtold(text, nullptr);
  const long double off = std::fabs(exact - static_cast<long double>(nearest));
  const double magnitude = std::fabs(nearest);
  const double below = magnitude - std::nextafter(magnitude, 0.0);
  const double above =
      std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude;
  const long double halfGap = static_cast<long double>(std::fmin(below, above)) / 2;
  return off <= halfGap * (63.0L / 64.0L);
}

// Digits d1 d2 ... dk and decimal exponent n (the value is 0.d1d2...dk x
// 10^n) written as dump() writes a double: plain between 1e-5 and 1e15,
// else with an exponent of at least two digits.
void appendDecimal(std::string& out, std::string_view digits, int n) {
  const int k = static_cast<int>(digits.size());
  if (k <= n && n <= 15) {
    out.append(digits);
    out.append(static_cast<std::size_t>(n - k), '0');
    out.append(".0");
  } else if (0 < n && n <= 15) {
    out.append(digits.substr(0, static_cast<std::size_t>(n)));
    out += '.';
    out.append(digits.substr(static_cast<std::size_t>(n)));
  } else if (-4 < n && n <= 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-n), '0');
    out.append(digits);
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits.substr(1));
    }
    const int e = n - 1;
    out += e < 0 ? "e-" : "e+";
    const int magnitude = std::abs(e);
    if (magnitude < 10) out += '0';
    char exponent[8];
    const char* end = std::to_chars(exponent, exponent + sizeof exponent, magnitude).ptr;
    out.append(exponent, static_cast<std::size_t>(end - exponent));
  }
}

void appendFraction(std::string& out, float v) {
  char text[32];
  const auto shortest = std::to_chars(text, text + sizeof text - 1, v);
  *shortest.ptr = '\0';
  const double nearest = std::strtod(text, nullptr);
  if (!grisuGivesIt(text, nearest)) {
    out += nlohmann::json(nearest).dump();
    return;
  }
  // The same digits in scientific form: [-]d[.ddd]e[+-]x.
  char sci[32];
  const auto end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
  const char* p = sci;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[16];
  int k = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  while (k > 1 && digits[k - 1] == '0') --k;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exponent);
  appendDecimal(out, std::string_view(digits, static_cast<std::size_t>(k)), exponent + 1);
}

// A whole value beyond 64 bits, every digit of it: the sheet shows the same
// number, and a reader that holds it as a double gets exactly this float.
// glibc's printf writes the exact decimal of a double, which holds every
// float exactly.
void appendHugeInteger(std::string& out, float v) {
  char text[48];  // FLT_MAX has 39 digits
  const int n = std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v));
  out.append(text, static_cast<std::size_t>(n));
}

}  // namespace

void appendString(std::string& out, std::string_view utf8) {
  const std::size_t start = out.size();
  out.resize(start + maxEscapedBytes(utf8.size()));
  out.resize(static_cast<std::size_t>(putEscaped(out.data() + start, utf8) - out.data()));
}

void appendInteger(std::string& out, std::int64_t v) {
  char text[24];
  const char* end = std::to_chars(text, text + sizeof text, v).ptr;
  out.append(text, static_cast<std::size_t>(end - text));
}

void appendNumber(std::string& out, float v) {
  // Below 2^63 a whole value converts to a 64-bit integer exactly, and a
  // fractional one (all lie below 2^23) does not convert back to itself.
  if (std::fabs(v) < 0x1p63f) {
    const auto whole = static_cast<std::int64_t>(v);
    if (static_cast<float>(whole) == v)
      appendInteger(out, whole);
    else
      appendFraction(out, v);
  } else if (std::isfinite(v)) {
    appendHugeInteger(out, v);
  } else {
    out.append("null");
  }
}

char* Cursor::writeUnsigned(char* p, std::uint64_t v) {
  // Below 10^8 (every number of a roll of up to a hundred million) in 32
  // bits, two digits at a time from the end, the length found by a few
  // comparisons: std::to_chars' general loop costs twice as much.
  if (v >= 100000000u) return std::to_chars(p, p + kIntegerBytes, v).ptr;
  auto x = static_cast<std::uint32_t>(v);
  const std::size_t length = x < 10u         ? 1
                             : x < 100u      ? 2
                             : x < 1000u     ? 3
                             : x < 10000u    ? 4
                             : x < 100000u   ? 5
                             : x < 1000000u  ? 6
                             : x < 10000000u ? 7
                                             : 8;
  char* const end = p + length;
  char* q = end;
  while (x >= 100) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * (x % 100), 2);
    x /= 100;
  }
  if (x >= 10) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * x, 2);
  } else {
    *--q = static_cast<char>('0' + x);
  }
  return end;
}

void Cursor::otherNumber(float v) { appendNumber(string(), v); }

void Cursor::finish() {
  out_.append(buffer_.data(), static_cast<std::size_t>(p_ - buffer_.data()));
  p_ = buffer_.data();
}

void Cursor::grow(std::size_t n) {
  const std::size_t used = static_cast<std::size_t>(p_ - buffer_.data());
  buffer_.resize(std::max({used + n, 2 * buffer_.size(), std::size_t{4096}}));
  p_ = buffer_.data() + used;
  end_ = buffer_.data() + buffer_.size();
}

void Cursor::string(std::string_view utf8) {
  need(maxEscapedBytes(utf8.size()));
  p_ = putEscaped(p_, utf8);
}

}  // namespace bestiaron::json
