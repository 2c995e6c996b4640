// The layout of the help texts: how many columns a text takes on a terminal,
// and prose wrapped to a width, for a program that needs an 80-column
// terminal and whose help must fit one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/display_width.h"

namespace bestiaron {

// The width every help line fits.
inline constexpr std::size_t kHelpWidth = 80;

// `text` with each of its lines that is wider than `width` broken at blanks
// into lines of at most `width` columns. What does not fit goes to the
// start of the next line when that one goes on with the same sentence (the
// line ends with neither "." nor ":", the next is neither empty nor
// indented), else onto lines of its own: below the first line of a
// paragraph indented by `indent` blanks more than it, below a line that
// goes on with one before it in line with it. A word wider than a line
// stands on a line of its own.
// Every line ends with "\n".
std::string wrapText(std::string_view text, std::size_t width, std::size_t indent);

// `left` padded to `column`, then `right` wrapped into the columns after
// it; when `left` leaves no room (it reaches column - 1), `right` starts on
// the next line. The two-column rows of an option and its description.
std::string twoColumns(std::string_view left, std::string_view right, std::size_t column,
                       std::size_t width = kHelpWidth);

}  // namespace bestiaron
