// The start screen: the title row that stays for the whole session.
#pragma once

#include <string_view>

#include "bestiaron_version.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// The version the title row and saved sheets name.
inline constexpr std::string_view kVersionText = BESTIARON_VERSION_TEXT;

// Everything cleared, palette 8 and 9 set, the title row, scroll window
// 2-25, colour 7.
void drawStartScreen(Screen& s);

}  // namespace bestiaron
