// The picture of the screen: read back from the PNG, chosen cells must show
// exactly the font's dots in their text colours over the graphics plane.
#include "ui/picture/screen_png.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/png_reader.h"
#include "support/temp_dir.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using sjis::lit;

// 16 glyph rows from the bits of a .hex line (32 or 64 hex digits), placed
// as the picture shows them: 8-wide glyphs in the left 8 dots.
std::array<std::uint16_t, 16> rowsOf(std::string_view bits) {
  std::array<std::uint16_t, 16> rows{};
  const std::size_t per = bits.size() / 16;
  for (int y = 0; y < 16; ++y) {
    const auto v = std::stoul(std::string(bits.substr(y * per, per)), nullptr, 16);
    rows[y] = static_cast<std::uint16_t>(per == 2 ? v << 8 : v);
  }
  return rows;
}

std::array<std::uint16_t, 16> centred(std::array<std::uint16_t, 16> rows) {
  for (auto& r : rows) r = static_cast<std::uint16_t>(r >> 4);
  return rows;
}

// Glyphs as Debian's unifont_jp.hex draws them.
const auto kSeven = rowsOf("000000007E0202040404080808080000");
const auto kQuestion = rowsOf("000000003C4242020408080008080000");
const auto kLetterA = rowsOf("0000000018242442427E424242420000");
const auto kNichi = rowsOf("00000FF8080808080808080808080FF80808080808080808080808080FF80000");
const auto kDa = rowsOf("00020105010201F80208020804100B1000E000200050008003000C0000000000");
const auto kGeta = rowsOf("3FFE3FFE3FFE3FFE3FFE0000000000003FFE3FFE3FFE3FFE3FFE000000000000");
const auto kSquare = centred(rowsOf("000000000000007F7F7F7F7F7F7F0000"));  // ■, 8 wide
const std::array<std::uint16_t, 16> kBlank{};

const Rgb kDarkGreen{0x00, 0x55, 0x00};  // palette entry 8, code 050
const Rgb kDarkGrey{0x33, 0x33, 0x33};   // entry 9, code 333

// The screen after the category menu's background, with cells of every kind.
Screen sampleScreen() {
  Screen s;
  s.setScrollWindow(1, 25);
  s.setPalette(8, 0x050);
  s.setPalette(9, 0x333);
  s.fillRect(0, 0, 639, 399, 8);
  s.fillRect(8, 280, 632, 391, 9);
  auto put = [&](int row, int column, int colour, const std::string& text) {
    s.locate(row, column);
    s.setColour(colour);
    s.print(text, false);
  };
  put(2, 1, 3, lit("■"));
  put(3, 5, 7, lit("日"));
  put(3, 10, 6, "7");
  put(4, 1, 7, std::string("\x80\x01") + "\xF0\x40");  // stray, control, unmapped pair
  put(5, 3, 10, " ");                                  // a reversed blank
  put(18, 10, 7, " ");  // a blank across the top edge of the lower panel
  put(20, 33, 14, lit("ダ") + "A");
  return s;
}

struct CellCase {
  const char* what;
  int row, column;
  std::array<std::uint16_t, 16> glyph;
  int glyphX;  // 8 for the right half of a two-byte character
  int colour;
};

const CellCase kCells[] = {
    {"two-byte character", 3, 5, kNichi, 0, 7},
    {"two-byte character, right half", 3, 6, kNichi, 8, 7},
    {"one-byte digit in yellow", 3, 10, kSeven, 0, 6},
    {"8-wide glyph centred in a two-byte cell", 2, 1, kSquare, 0, 3},
    {"8-wide glyph centred, right half", 2, 2, kSquare, 8, 3},
    {"stray byte", 4, 1, kQuestion, 0, 7},
    {"control byte", 4, 2, kQuestion, 0, 7},
    {"unmapped pair", 4, 3, kGeta, 0, 7},
    {"unmapped pair, right half", 4, 4, kGeta, 8, 7},
    {"reversed blank", 5, 3, kBlank, 0, 10},
    {"blank over the panel's edge", 18, 10, kBlank, 0, 7},
    {"reversed two-byte character over the panel", 20, 33, kDa, 0, 14},
    {"reversed two-byte character, right half", 20, 34, kDa, 8, 14},
    {"reversed one-byte letter", 20, 35, kLetterA, 0, 14},
    {"untouched cell", 25, 80, kBlank, 0, 7},
};

// Counts the dots of one cell that differ from the glyph drawn in its
// colour over the graphics plane.
int wrongDots(const Image& image, const Screen& screen, const CellCase& c) {
  const Rgb ink = textColour(c.colour);
  int wrong = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int px = (c.column - 1) * 8 + x, py = (c.row - 1) * 16 + y;
      const bool stroke = ((c.glyph[y] >> (15 - c.glyphX - x)) & 1) != 0;
      const Rgb beneath = paletteColour(screen.palette(screen.dot(px, py)));
      const Rgb want = stroke != isReverse(c.colour) ? ink : beneath;
      if (image.at(px, py) != want) ++wrong;
    }
  }
  return wrong;
}

class ScreenPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    screen_ = new Screen(sampleScreen());
    const Font& font = sharedFont();
    std::ostringstream png;
    writePng(png, renderScreenImage(*screen_, font));
    bytes_ = new std::string(std::move(png).str());
  }
  static void TearDownTestSuite() {
    delete screen_;
    delete bytes_;
  }
  static Screen* screen_;
  static std::string* bytes_;
};
Screen* ScreenPicture::screen_ = nullptr;
std::string* ScreenPicture::bytes_ = nullptr;

TEST_F(ScreenPicture, IsA640By400EightBitRgbPng) {
  ASSERT_GT(bytes_->size(), 33u);
  EXPECT_EQ(bytes_->substr(1, 3), "PNG");
  EXPECT_EQ((*bytes_)[24], 8);  // bit depth
  EXPECT_EQ((*bytes_)[25], 2);  // colour type: RGB
  const Image image = testing::readPng(*bytes_);
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 400);
}

TEST_F(ScreenPicture, CellsShowTheirGlyphsAndColours) {
  const Image image = testing::readPng(*bytes_);
  ASSERT_EQ(image.width, 640);
  for (const CellCase& c : kCells)
    EXPECT_EQ(wrongDots(image, *screen_, c), 0) << c.what << " at " << c.row << "," << c.column;
}

TEST_F(ScreenPicture, GraphicsShowWhereNoTextIsDrawn) {
  const Image image = testing::readPng(*bytes_);
  ASSERT_EQ(image.width, 640);
  // The blank of row 18 (y 272-287) straddles the panel's top at y 280.
  EXPECT_EQ(image.at(72, 279), kDarkGreen);
  EXPECT_EQ(image.at(72, 280), kDarkGrey);
  // The panel's corners, and the dots just outside them.
  EXPECT_EQ(image.at(8, 280), kDarkGrey);
  EXPECT_EQ(image.at(632, 391), kDarkGrey);
  EXPECT_EQ(image.at(7, 300), kDarkGreen);
  EXPECT_EQ(image.at(633, 300), kDarkGreen);
  EXPECT_EQ(image.at(300, 392), kDarkGreen);
  // Reverse video lets the graphics through the strokes of ダ: its top row
  // has one dot, at x 14 of the character.
  EXPECT_EQ(image.at(32 * 8 + 14, 19 * 16), kDarkGrey);
  EXPECT_EQ(image.at(32 * 8 + 13, 19 * 16), (Rgb{0xFF, 0xFF, 0x00}));
}

TEST(ScreenPictureFont, AGlyphTheFontLacksIsABox) {
  // A font with no glyphs for the cells shown still gives a whole picture.
  Screen s;
  s.print("x" + lit("日"));
  testing::TempDir dir;
  std::ofstream(dir.path() / "a.hex") << "0041:0000000018242442427E424242420000\n";
  const Font font(dir.path() / "a.hex");
  const Image image = renderScreenImage(s, font);
  const Rgb white{0xFF, 0xFF, 0xFF};
  // The box's top edge in both cells, its inside blank.
  EXPECT_EQ(image.at(0, 1), white);
  EXPECT_EQ(image.at(6, 1), white);
  EXPECT_EQ(image.at(3, 8), Rgb{});
  EXPECT_EQ(image.at(8, 1), white);
  EXPECT_EQ(image.at(22, 1), white);
  EXPECT_EQ(image.at(8, 8), white);
  EXPECT_EQ(image.at(15, 8), Rgb{});
}

TEST(ScreenPictureFont, EncodingAnEmptyImageFails) { EXPECT_THROW(encodePng(Image{}), PngError); }

}  // namespace
}  // namespace bestiaron
