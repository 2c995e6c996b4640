// Formatted fields: "###" number fields and "&  &" text fields.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bestiaron {

using PictureItem = std::variant<double, std::string>;  // text items are Shift-JIS

// The picture with each field replaced by the next item. Numbers round halves
// away from zero for showing; one that does not fit is written whole after
// "%". Texts are padded or cut to the field, never inside a two-byte
// character. Throws std::invalid_argument when the items do not match the
// fields one to one in number and kind.
std::string formatPicture(std::string_view picture, const std::vector<PictureItem>& items);

}  // namespace bestiaron
