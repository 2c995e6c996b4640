// The built-in rule data as the sequence of UTF-8 values it is read from.
#pragma once

#include <string_view>
#include <vector>

namespace bestiaron {

const std::vector<std::string_view>& builtInData();

}  // namespace bestiaron
