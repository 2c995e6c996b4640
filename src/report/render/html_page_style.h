// The style sheet of the printable page, inline in its head: the fonts a
// Japanese page finds on Linux, macOS and Windows, cards that reflow from a
// phone's width to a desktop's, and the printed form on A4.
#pragma once

#include <string_view>

namespace bestiaron {

extern const std::string_view kHtmlPageStyle;

}  // namespace bestiaron
