// Formatted fields: a run of "#" is a number field, "&", blanks, "&" a text
// field; everything else in a picture is written as it stands.
#include "ui/formatted_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "text/numbers.h"
#include "text/sjis.h"

namespace bestiaron {

namespace {

void appendNumberField(std::string& out, double value, std::size_t width) {
  // Whole values that fit a 64-bit integer, which is every value a sheet
  // shows, need no rounding and skip printf, which costs more than the rest
  // of a field; they print the same digits. The field is made from its end:
  // digits, sign, then "%" or blanks.
  constexpr double kWhole = 1e18;
  if (std::fabs(value) < kWhole && static_cast<double>(static_cast<long long>(value)) == value) {
    const long long whole = static_cast<long long>(value);
    char field[24 + 64];
    char* const end = field + sizeof field;
    char* p = end;
    unsigned long long magnitude = whole < 0 ? 0ull - static_cast<unsigned long long>(whole)
                                             : static_cast<unsigned long long>(whole);
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (whole < 0) *--p = '-';
    if (static_cast<std::size_t>(end - p) > width) {
      *--p = '%';
    } else if (width <= 64) {
      while (static_cast<std::size_t>(end - p) < width) *--p = ' ';
    } else {
      out.append(width - static_cast<std::size_t>(end - p), ' ');
    }
    out.append(p, static_cast<std::size_t>(end - p));
    return;
  }
  double shown = roundHalfAway(value);
  if (shown == 0) shown = 0;  // -0.4 rounds to -0, which shows as 0
  // Up to 309 digits and a sign for the largest double.
  char digits[400];
  std::size_t length;
  if (std::fabs(shown) < kWhole) {
    length = static_cast<std::size_t>(
        std::to_chars(digits, digits + sizeof digits, static_cast<long long>(shown)).ptr - digits);
  } else {
    length = static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%.0f", shown));
  }
  if (length > width)
    out += '%';
  else
    out.append(width - length, ' ');
  out.append(digits, length);
}

class Items {
 public:
  Items(std::string_view picture, std::span<const PictureItem> items)
      : picture_(picture), items_(items) {}

  double number() { return std::get<double>(take(true)); }
  std::string_view text() { return std::get<std::string_view>(take(false)); }

  void expectAllUsed() const {
    if (next_ != items_.size())
      fail(std::to_string(items_.size()) + " items for " + std::to_string(next_) + " fields");
  }

 private:
  const PictureItem& take(bool number) {
    if (next_ >= items_.size()) fail("no item for field " + std::to_string(next_ + 1));
    const PictureItem& item = items_[next_++];
    if (std::holds_alternative<double>(item) != number)
      fail("field " + std::to_string(next_) + " wants a " + (number ? "number" : "text"));
    return item;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw std::invalid_argument("picture \"" + std::string(picture_) + "\": " + what);
  }

  std::string_view picture_;
  std::span<const PictureItem> items_;
  std::size_t next_ = 0;
};

}  // namespace

// Items and fields must pair up one to one and agree in kind; a mismatch is
// a mistake in the calling code and throws std::invalid_argument.
std::string formatPicture(std::string_view picture, std::span<const PictureItem> items) {
  std::string out;
  appendPicture(out, picture, items);
  return out;
}

void appendPicture(std::string& out, std::string_view picture, std::span<const PictureItem> items) {
  Items source(picture, items);
  std::size_t i = 0;
  while (i < picture.size()) {
    if (picture[i] == '#') {
      std::size_t end = i;
      while (end < picture.size() && picture[end] == '#') ++end;
      appendNumberField(out, source.number(), end - i);
      i = end;
      continue;
    }
    if (picture[i] == '&') {
      std::size_t end = i + 1;
      while (end < picture.size() && picture[end] == ' ') ++end;
      if (end < picture.size() && picture[end] == '&') {
        // Cut at the field's width, never inside a two-byte character: one
        // that would cross the edge is left out, and a blank takes its place.
        sjis::appendPadded(out, source.text(), end - i + 1);
        i = end + 1;
        continue;
      }
    }
    // Literals up to the next field, copied whole: neither byte of a
    // two-byte character is ever '#' or '&', so a second byte is never read
    // as a field.
    std::size_t stop = i + 1;
    while (stop < picture.size() && picture[stop] != '#' && picture[stop] != '&') ++stop;
    out.append(picture.substr(i, stop - i));
    i = stop;
  }
  source.expectAllUsed();
}

}  // namespace bestiaron
