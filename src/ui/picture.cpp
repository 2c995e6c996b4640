// Formatted fields: a run of "#" is a number field, "&", blanks, "&" a text
// field; everything else in a picture is written as it stands.
#include "ui/picture.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "library/numbers.h"
#include "library/sjis.h"

namespace bestiaron {

namespace {

// Bytes of the character starting at `pos`: 2 for a lead byte with a valid
// second byte after it, 1 otherwise (a stray lead byte stands alone, as the
// screen shows it).
std::size_t charLength(std::string_view text, std::size_t pos) {
  const auto b = static_cast<unsigned char>(text[pos]);
  if (sjis::isLeadByte(b) && pos + 1 < text.size() &&
      sjis::isTrailByte(static_cast<unsigned char>(text[pos + 1])))
    return 2;
  return 1;
}

std::string numberField(double value, std::size_t width) {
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
  const std::string text(digits, length);
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

// Cut at the field's width, never inside a two-byte character: one that
// would cross the edge is left out, and the padding puts the one blank in
// its place.
std::string textField(std::string_view text, std::size_t width) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t n = charLength(text, pos);
    if (out.size() + n > width) break;
    out.append(text.substr(pos, n));
    pos += n;
  }
  out.append(width - out.size(), ' ');
  return out;
}

class Items {
 public:
  Items(std::string_view picture, const std::vector<PictureItem>& items)
      : picture_(picture), items_(items) {}

  double number() { return std::get<double>(take(true)); }
  const std::string& text() { return std::get<std::string>(take(false)); }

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
  const std::vector<PictureItem>& items_;
  std::size_t next_ = 0;
};

}  // namespace

// Items and fields must pair up one to one and agree in kind; a mismatch is
// a mistake in the calling code and throws std::invalid_argument.
std::string formatPicture(std::string_view picture, const std::vector<PictureItem>& items) {
  Items source(picture, items);
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    if (picture[i] == '#') {
      std::size_t end = i;
      while (end < picture.size() && picture[end] == '#') ++end;
      out += numberField(source.number(), end - i);
      i = end;
      continue;
    }
    if (picture[i] == '&') {
      std::size_t end = i + 1;
      while (end < picture.size() && picture[end] == ' ') ++end;
      if (end < picture.size() && picture[end] == '&') {
        out += textField(source.text(), end - i + 1);
        i = end + 1;
        continue;
      }
    }
    // A literal, copied whole so that a second byte is never read as a field.
    const std::size_t n = charLength(picture, i);
    out.append(picture.substr(i, n));
    i += n;
  }
  source.expectAllUsed();
  return out;
}

}  // namespace bestiaron
