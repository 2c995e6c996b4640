// Reads a PNG back with libpng, for tests that check the saved picture.
#pragma once

#include <string_view>

#include "ui/picture/screen_png.h"

namespace bestiaron::testing {

// The PNG's dots as 8-bit RGB; fails the calling test (and returns an empty
// image) when libpng cannot read it.
Image readPng(std::string_view bytes);

}  // namespace bestiaron::testing
