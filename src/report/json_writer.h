// The pieces of a JSON line, appended to a std::string exactly as
// nlohmann::json's dump() writes the same values (compact, UTF-8 kept as it
// is), without building a document: numbers through std::to_chars, texts
// escaped as dump() escapes them, DEL too. A whole value is an integer as
// dump() writes one, also beyond the 64 bits nlohmann's integers hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bestiaron::json {

// `utf8` in double quotes: '"' and '\' escaped, the control characters as
// \b \f \n \r \t or \u00xx, DEL as \u007f (where dump() writes it as it is:
// no control character of a creature file reaches a terminal), everything
// else as it is. The text must be valid UTF-8, as every text of the codec is.
void appendString(std::string& out, std::string_view utf8);

// A whole number.
void appendInteger(std::string& out, std::int64_t v);

// A real: a whole value as an integer with all its digits (12, and 1e20 as
// 100000002004087734272), a fractional one as the shortest decimal that
// reads back as the same float (12.5, 0.3, 1.5e-05), and null for a value
// that is not a number or is infinite, which JSON cannot hold.
void appendNumber(std::string& out, float v);

}  // namespace bestiaron::json
