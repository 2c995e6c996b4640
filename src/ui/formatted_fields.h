// Formatted fields: "###" number fields and "&  &" text fields.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace bestiaron {

// Text items are Shift-JIS, and views: the texts must outlive the call.
using PictureItem = std::variant<double, std::string_view>;

// The picture with each field replaced by the next item. Numbers round halves
// away from zero for showing; one that does not fit is written whole after
// "%". Texts are padded or cut to the field, never inside a two-byte
// character. Throws std::invalid_argument when the items do not match the
// fields one to one in number and kind.
std::string formatPicture(std::string_view picture, std::span<const PictureItem> items);
inline std::string formatPicture(std::string_view picture,
                                 std::initializer_list<PictureItem> items) {
  return formatPicture(picture, std::span<const PictureItem>(items.begin(), items.size()));
}

// The same appended to `out`, for a caller that writes many fields through
// one buffer.
void appendPicture(std::string& out, std::string_view picture, std::span<const PictureItem> items);

}  // namespace bestiaron
