// A hit location's name as every output but the screen and the JSON line
// gives it: without the blanks that space it out on the sheet's grid.
#pragma once

#include <string>
#include <string_view>

namespace bestiaron {

// `sjisName` without its half-width and full-width blanks ("右  脚" is
// "右脚", "腕　１" is "腕１"), still Shift-JIS.
std::string unpaddedLocationName(std::string_view sjisName);

}  // namespace bestiaron
