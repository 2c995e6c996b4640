// Formatted fields: "###" number fields and "&  &" text fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bestiaron {

// Text items are Shift-JIS, and views: the texts must outlive the call.
using PictureItem = std::variant<double, std::string_view>;

// A picture split once into its literals and fields, for a caller that
// fills the same picture again and again (a sheet fills forty for each
// individual). Numbers round halves away from zero for showing; one that
// does not fit is written whole after "%". Texts are padded or cut to the
// field, never inside a two-byte character. Filling throws
// std::invalid_argument when the items do not match the fields one to one
// in number and kind.
class Picture {
 public:
  explicit Picture(std::string_view picture);

  // The most bytes `write` uses, whatever the items.
  std::size_t room() const { return room_; }
  // Where field `field` (from 0) starts in the filled picture and how wide
  // it is, for items that all fit their fields: then every field is written
  // at its own width and the picture's length never changes.
  std::size_t fields() const { return fields_; }
  std::size_t fieldStart(std::size_t field) const { return fieldStart_[field]; }
  std::size_t fieldWidth(std::size_t field) const { return fieldWidth_[field]; }
  // Writes the filled picture at `out`, which has room() bytes, and returns
  // the end of what it wrote (bytes past it may have been used as scratch).
  char* write(char* out, std::span<const PictureItem> items) const;
  char* write(char* out, std::initializer_list<PictureItem> items) const {
    return write(out, std::span<const PictureItem>(items.begin(), items.size()));
  }
  void append(std::string& out, std::span<const PictureItem> items) const;
  void append(std::string& out, std::initializer_list<PictureItem> items) const {
    append(out, std::span<const PictureItem>(items.begin(), items.size()));
  }

 private:
  enum class Kind : std::uint8_t { Literal, Number, Text };
  struct Piece {
    Kind kind;
    std::uint32_t at;     // a literal's first byte in picture_
    std::uint32_t width;  // a literal's bytes, a field's width
  };
  [[noreturn]] void fail(const std::string& what) const;

  std::string picture_;
  std::vector<Piece> pieces_;
  std::vector<std::size_t> fieldStart_;
  std::vector<std::size_t> fieldWidth_;
  std::size_t fields_ = 0;
  std::size_t room_ = 0;
};

// The picture with each field replaced by the next item, as Picture fills
// it.
std::string formatPicture(std::string_view picture, std::span<const PictureItem> items);
inline std::string formatPicture(std::string_view picture,
                                 std::initializer_list<PictureItem> items) {
  return formatPicture(picture, std::span<const PictureItem>(items.begin(), items.size()));
}

}  // namespace bestiaron
