// Whole numbers through std::to_chars, printf only beyond 10^18.
#include "text/shown_number.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/numbers.h"

namespace bestiaron {

void appendShownNumber(std::string& out, double value) {
  double shown = roundHalfAway(value);
  if (shown == 0) shown = 0;  // -0.4 rounds to -0, which shows as 0
  // Up to 309 digits and a sign for the largest double. Whole values that
  // fit a 64-bit integer, which is every value a sheet shows, skip printf,
  // which costs more than the rest of a field; they print the same digits.
  char digits[400];
  std::size_t length;
  if (std::fabs(shown) < 1e18) {
    length = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, static_cast<long long>(shown)).ptr - digits);
  } else {
    length = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%.0f", shown));
  }
  out.append(digits, length);
}

}  // namespace bestiaron
