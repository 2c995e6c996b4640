// The picture of the whole screen as it stands: the graphics plane through
// its palette with every text cell drawn over it in Unifont's glyphs, one
// cell 8 x 16 dots, and its PNG encoding.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/picture/unifont.h"
#include "ui/screen/colours.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// 8-bit RGB dots, rows top to bottom, three bytes a dot.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
  Rgb at(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
  void set(int x, int y, Rgb c) {
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
};

// The libpng encoder failed (out of memory, or the stream would not take it).
class PngError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// 640 x 400. A plain cell (colour 0-7) draws the glyph's strokes in its text
// colour over the graphics; a reversed cell (8-15) is filled with the text
// colour and its strokes let the graphics show through.
Image renderScreenImage(const Screen& screen, const Font& font);

// The image as a PNG file (8-bit RGB, no interlace).
std::string encodePng(const Image& image);
void writePng(std::ostream& out, const Image& image);

}  // namespace bestiaron
