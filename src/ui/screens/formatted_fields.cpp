// Formatted fields: a run of "#" is a number field, "&", blanks, "&" a text
// field; everything else in a picture is written as it stands.
#include "ui/screens/formatted_fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "text/shown_number.h"
#include "text/sjis.h"

namespace bestiaron {

namespace {

// The most bytes a number field writes beyond its width: "%" and the
// digits and sign of the largest double (309 digits).
constexpr std::size_t kLongestNumber = 1 + 1 + 309;
// Scratch a field may write past its end, which the next piece overwrites:
// the fixed-size copies below, which the compiler makes a few moves.
constexpr std::size_t kSlack = 32;
constexpr std::size_t kShortField = 16;
constexpr char kBlanks[kShortField + 1] = "                ";

char* writeBlanks(char* p, std::size_t n) {
  if (n <= kShortField)
    std::memcpy(p, kBlanks, kShortField);
  else
    std::memset(p, ' ', n);
  return p + n;
}

char* writeNumberField(char* p, double value, std::size_t width) {
  // Whole values that fit a 64-bit integer, which is every value a sheet
  // shows, need no rounding: their digits are those appendShownNumber
  // gives, made here without a string. The digits are made from their
  // end at the middle of `digits`, so that one copy of a fixed size moves
  // them, with what follows them as scratch.
  constexpr double kWhole = 1e18;
  if (std::fabs(value) < kWhole && static_cast<double>(static_cast<long long>(value)) == value) {
    const long long whole = static_cast<long long>(value);
    char digits[48];
    char* const end = digits + 24;
    char* d = end;
    unsigned long long magnitude = whole < 0 ? 0ull - static_cast<unsigned long long>(whole)
                                             : static_cast<unsigned long long>(whole);
    do {
      *--d = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (whole < 0) *--d = '-';
    const auto length = static_cast<std::size_t>(end - d);
    if (length > width) {
      *p++ = '%';
    } else {
      p = writeBlanks(p, width - length);
    }
    std::memcpy(p, d, 24);
    return p + length;
  }
  // The rest as every output shows such a number.
  std::string digits;
  appendShownNumber(digits, value);
  if (digits.size() > width)
    *p++ = '%';
  else
    p = writeBlanks(p, width - digits.size());
  std::memcpy(p, digits.data(), digits.size());
  return p + digits.size();
}

// Cut at the field's width, never inside a two-byte character: one that
// would cross the edge is left out, and a blank takes its place.
char* writeTextField(char* p, std::string_view text, std::size_t width) {
  const std::string_view kept = text.size() <= width ? text : sjis::cut(text, width);
  // An empty view may hold no pointer at all, which memcpy may not be given.
  if (!kept.empty()) std::memcpy(p, kept.data(), kept.size());
  return writeBlanks(p + kept.size(), width - kept.size());
}

}  // namespace

Picture::Picture(std::string_view picture) : picture_(picture) {
  std::size_t i = 0;
  std::size_t filled = 0;  // the length of the picture filled up to here
  const auto add = [&](Kind kind, std::size_t at, std::size_t width) {
    pieces_.push_back({kind, static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(width)});
    if (kind != Kind::Literal) {
      ++fields_;
      fieldStart_.push_back(filled);
      fieldWidth_.push_back(width);
    }
    filled += width;
    room_ += kind == Kind::Number ? std::max(width, kLongestNumber) : width;
  };
  while (i < picture.size()) {
    if (picture[i] == '#') {
      std::size_t end = i;
      while (end < picture.size() && picture[end] == '#') ++end;
      add(Kind::Number, i, end - i);
      i = end;
      continue;
    }
    if (picture[i] == '&') {
      std::size_t end = i + 1;
      while (end < picture.size() && picture[end] == ' ') ++end;
      if (end < picture.size() && picture[end] == '&') {
        add(Kind::Text, i, end - i + 1);
        i = end + 1;
        continue;
      }
    }
    // Literals up to the next field, whole: neither byte of a two-byte
    // character is ever '#' or '&', so a second byte is never read as a
    // field.
    std::size_t stop = i + 1;
    while (stop < picture.size() && picture[stop] != '#' && picture[stop] != '&') ++stop;
    add(Kind::Literal, i, stop - i);
    i = stop;
  }
  room_ += kSlack;
}

void Picture::fail(const std::string& what) const {
  throw std::invalid_argument("picture \"" + picture_ + "\": " + what);
}

// Items and fields must pair up one to one and agree in kind; a mismatch is
// a mistake in the calling code.
char* Picture::write(char* out, std::span<const PictureItem> items) const {
  std::size_t next = 0;
  for (const Piece& piece : pieces_) {
    if (piece.kind == Kind::Literal) {
      std::memcpy(out, picture_.data() + piece.at, piece.width);
      out += piece.width;
      continue;
    }
    if (next >= items.size()) fail("no item for field " + std::to_string(next + 1));
    const PictureItem& item = items[next++];
    if (piece.kind == Kind::Number) {
      const double* number = std::get_if<double>(&item);
      if (number == nullptr) fail("field " + std::to_string(next) + " wants a number");
      out = writeNumberField(out, *number, piece.width);
    } else {
      const std::string_view* text = std::get_if<std::string_view>(&item);
      if (text == nullptr) fail("field " + std::to_string(next) + " wants a text");
      out = writeTextField(out, *text, piece.width);
    }
  }
  if (next != items.size())
    fail(std::to_string(items.size()) + " items for " + std::to_string(fields_) + " fields");
  return out;
}

void Picture::append(std::string& out, std::span<const PictureItem> items) const {
  const std::size_t start = out.size();
  out.resize(start + room_);
  char* const end = write(out.data() + start, items);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string formatPicture(std::string_view picture, std::span<const PictureItem> items) {
  std::string out;
  Picture(picture).append(out, items);
  return out;
}

}  // namespace bestiaron
