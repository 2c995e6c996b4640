// Reading PNG files with libpng's simplified interface.
#include "support/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

namespace bestiaron::testing {

// Decodes in two steps: the header gives the size, then the pixels go into an Image of that size,
// converted by libpng to RGB.
Image readPng(std::string_view bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "not a PNG: " << png.message;
    return {};
  }
  png.format = PNG_FORMAT_RGB;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height));
  // Row stride 0 means rows packed without padding.
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "cannot read the PNG: " << png.message;
    png_image_free(&png);
    return {};
  }
  return image;
}

}  // namespace bestiaron::testing
