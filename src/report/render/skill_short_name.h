// The skills' names in the short form the rosters give them: two full-width
// characters (four columns) each, so that a creature's ten skills fit one
// line of the table beside their percentages.
#pragma once

#include <string_view>

namespace bestiaron {

// The short name (UTF-8) of skill `skillNumber` once rounded (halves to
// even), as skillNameOf reads it; "技能" for a number that names no skill.
std::string_view skillShortName(float skillNumber);

}  // namespace bestiaron
