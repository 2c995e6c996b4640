// JSON numbers and texts as nlohmann's dump() writes them.
//
// A fractional float is written as nlohmann writes the double nearest to its
// shortest decimal: that decimal itself, in dump()'s form ("0.3", "12.5",
// "1e+20", "1.5e-05"). dump() finds it with Grisu2, which gives the shortest
// decimal that lies in a slightly narrowed rounding interval of the double;
// the float's decimal lies in that interval unless it is within a hair of
// the interval's edge (a few in a thousand fractional values). Those are
// recognised and written by nlohmann itself, through its public interface.
#include "report/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace bestiaron::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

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
  out += '"';
  std::size_t plain = 0;  // the start of the bytes not written yet
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) continue;
    out.append(utf8.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default: {
        const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out.append(escape, sizeof escape);
      }
    }
  }
  out.append(utf8.substr(plain));
  out += '"';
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

}  // namespace bestiaron::json
