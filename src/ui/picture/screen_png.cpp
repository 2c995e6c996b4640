// Drawing the screen model into dots, and writing them as a PNG with libpng.
#include "ui/picture/screen_png.h"

#include <png.h>

#include <array>
#include <ostream>

#include "text/sjis.h"

namespace bestiaron {

namespace {

// Drawn when the font has no glyph at all: a hollow box.
constexpr Glyph boxGlyph(int width) {
  Glyph g;
  g.width = width;
  const std::uint16_t edge = width == 8 ? 0xFE00 : 0xFFFE;
  const std::uint16_t sides = width == 8 ? 0x8200 : 0x8002;
  for (int y = 2; y < 14; ++y) g.rows[y] = sides;
  g.rows[1] = edge;
  g.rows[14] = edge;
  return g;
}
constexpr Glyph kBox8 = boxGlyph(8);
constexpr Glyph kBox16 = boxGlyph(16);

// A one-byte cell shows as the terminal shows it: ASCII and half-width
// katakana as themselves, everything else (control bytes, stray bytes, a
// lead byte alone) as "?".
const Glyph& narrowGlyph(const Font& font, char32_t shown) {
  const Glyph* g = font.find(shown);
  return g != nullptr && g->width == 8 ? *g : kBox8;
}

// A two-byte character takes 16 dots; one the font draws only 8 wide (■, the
// Greek and Cyrillic letters) is centred in them.
Glyph wideGlyph(const Font& font, const sjis::CharInfo& c) {
  const Glyph* g = c.kind == sjis::CharKind::Pair ? font.find(c.codePoint) : nullptr;
  if (g == nullptr) g = font.find(sjis::kGeta);
  if (g == nullptr) return kBox16;
  Glyph out = *g;
  if (out.width == 8) {
    for (auto& row : out.rows) row = static_cast<std::uint16_t>(row >> 4);
    out.width = 16;
  }
  return out;
}

// Draws dots glyphX..glyphX+7 of the glyph into the cell at (row, column).
void drawCell(Image& image, int row, int column, const Glyph& glyph, int glyphX, int colour) {
  const Rgb ink = textColour(colour);
  const bool reverse = isReverse(colour);
  const int x0 = (column - 1) * 8;
  const int y0 = (row - 1) * 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Reverse video fills the cell and leaves the strokes unfilled.
      if (glyph.dot(glyphX + x, y) != reverse) image.set(x0 + x, y0 + y, ink);
    }
  }
}

// The plane's rectangles in the order filled, over palette entry 0.
void drawGraphics(Image& image, const Screen& screen) {
  auto fill = [&image, &screen](int x1, int y1, int x2, int y2, int entry) {
    const Rgb colour = paletteColour(screen.palette(entry));
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) image.set(x, y, colour);
  };
  fill(0, 0, kDotsWide - 1, kDotsHigh - 1, 0);
  for (const Screen::FilledRect& r : screen.filledRects()) fill(r.x1, r.y1, r.x2, r.y2, r.entry);
}

}  // namespace

// How a row's cells become glyphs, left to right:
//
//   this cell                 | next cell              | drawn as
//   --------------------------+------------------------+--------------------------
//   the first byte of a       | its second byte        | one 16-dot glyph across
//   two-byte character        |                        | both, each half in its
//                             |                        | own cell's colour
//   anything else             | -                      | one 8-dot glyph
Image renderScreenImage(const Screen& screen, const Font& font) {
  Image image(kDotsWide, kDotsHigh);
  drawGraphics(image, screen);
  for (int row = 1; row <= kScreenRows; ++row) {
    int column = 1;
    while (column <= kScreenColumns) {
      const sjis::CharInfo c = screen.characterAt(row, column);
      const int colour = screen.cell(row, column).colour;
      if (c.isPair()) {
        const Glyph g = wideGlyph(font, c);
        drawCell(image, row, column, g, 0, colour);
        drawCell(image, row, column + 1, g, 8, screen.cell(row, column + 1).colour);
        column += 2;
        continue;
      }
      drawCell(image, row, column, narrowGlyph(font, c.shown()), 0, colour);
      ++column;
    }
  }
  return image;
}

std::string encodePng(const Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // zlib's fast setting takes a third of the time of the default for a full
  // screen (7 ms against 20) and the file stays a few tens of kilobytes.
  png.flags = PNG_IMAGE_FLAG_FAST;
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
    throw PngError("the picture has no dots to write");

  std::string out(PNG_IMAGE_PNG_SIZE_MAX(png), '\0');
  png_alloc_size_t size = out.size();
  const int ok = png_image_write_to_memory(&png, out.data(), &size, 0, image.rgb.data(),
                                           image.width * 3, nullptr);
  if (!ok) {
    const std::string why = png.message;
    png_image_free(&png);
    throw PngError("cannot encode the picture: " + why);
  }
  out.resize(size);
  return out;
}

void writePng(std::ostream& out, const Image& image) {
  const std::string bytes = encodePng(image);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw PngError("cannot write the picture to its stream");
}

}  // namespace bestiaron
