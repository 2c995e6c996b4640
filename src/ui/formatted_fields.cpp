// Formatted fields: a run of "#" is a number field, "&", blanks, "&" a text
// field; everything else in a picture is written as it stands.
#include "ui/formatted_fields.h"

#include <stdexcept>

#include "text/shown_number.h"
#include "text/sjis.h"

namespace bestiaron {

namespace {

std::string numberField(double value, std::size_t width) {
  std::string text;
  appendShownNumber(text, value);
  if (text.size() > width) return "%" + text;
  return std::string(width - text.size(), ' ') + text;
}

class Items {
 public:
  Items(std::string_view picture, std::span<const PictureItem> items)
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
      out += numberField(source.number(), end - i);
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
    // A literal, copied whole so that a second byte is never read as a field.
    const std::string_view literal = sjis::charAt(picture, i).bytes;
    out.append(literal);
    i += literal.size();
  }
  source.expectAllUsed();
}

}  // namespace bestiaron
