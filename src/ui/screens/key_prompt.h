// The "[ret]" key prompt of every paged screen.
#pragma once

#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// Waits for RETURN at (19, 73), then clears the message area (rows 20-24,
// columns 1-79) and the prompt.
void waitForReturnKey(Screen& screen, KeySource& keys);

// Rows 20 to 24, 79 blanks from column 1 each.
void clearMessageArea(Screen& screen);

}  // namespace bestiaron
