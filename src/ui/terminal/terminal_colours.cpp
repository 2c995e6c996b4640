// Colour modes and the nearest terminal colour to an RGB one.
#include "ui/terminal/terminal_colours.h"

#include <array>

namespace bestiaron {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// xterm's default theme for the 16 ANSI colours.
constexpr std::array<Rgb, 16> kAnsi = {{{0, 0, 0},
                                        {205, 0, 0},
                                        {0, 205, 0},
                                        {205, 205, 0},
                                        {0, 0, 238},
                                        {205, 0, 205},
                                        {0, 205, 205},
                                        {229, 229, 229},
                                        {127, 127, 127},
                                        {255, 0, 0},
                                        {0, 255, 0},
                                        {255, 255, 0},
                                        {92, 92, 255},
                                        {255, 0, 255},
                                        {0, 255, 255},
                                        {255, 255, 255}}};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int nearestOf(Rgb c, int first, int last) {
  int best = first;
  for (int i = first + 1; i <= last; ++i)
    if (distance(c, xtermColour(i)) < distance(c, xtermColour(best))) best = i;
  return best;
}

void appendNumber(std::string& out, unsigned n) { out += std::to_string(n); }

}  // namespace

std::optional<ColourMode> parseColourMode(std::string_view option) {
  if (option == "auto") return ColourMode::Auto;
  if (option == "truecolor") return ColourMode::TrueColour;
  if (option == "256") return ColourMode::Colours256;
  if (option == "16") return ColourMode::Colours16;
  if (option == "none") return ColourMode::Monochrome;
  return std::nullopt;
}

ColourMode detectColourMode(const char* term, const char* colorterm, const char* noColor) {
  if (noColor != nullptr && *noColor != '\0') return ColourMode::Monochrome;
  const std::string_view ct = colorterm ? colorterm : "";
  const std::string_view t = term ? term : "";
  if (ct == "truecolor" || ct == "24bit" || endsWith(t, "-direct")) return ColourMode::TrueColour;
  if (t.find("256") != std::string_view::npos) return ColourMode::Colours256;
  return ColourMode::Colours16;
}

ColourMode resolveColourMode(ColourMode requested, const char* term, const char* colorterm,
                             const char* noColor) {
  return requested == ColourMode::Auto ? detectColourMode(term, colorterm, noColor) : requested;
}

Rgb xtermColour(int index) {
  if (index < 16) return kAnsi[static_cast<std::size_t>(index)];
  if (index < 232) {
    const int i = index - 16;
    return Rgb{static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 36)]),
               static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 6 % 6)]),
               static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i % 6)])};
  }
  const auto grey = static_cast<std::uint8_t>(8 + 10 * (index - 232));
  return Rgb{grey, grey, grey};
}

// Indices 0-15 are left out: terminals retheme them freely, while the cube
// and the grey ramp are the same everywhere.
int nearest256(Rgb c) { return nearestOf(c, 16, 255); }

int nearest16(Rgb c) {
  if (c == Rgb{}) return 0;
  // A grey stays a grey (bright black, white or bright white): by distance
  // alone a very dark one would turn red.
  if (c.r == c.g && c.g == c.b) {
    int best = 8;
    for (int i : {7, 15})
      if (distance(c, xtermColour(i)) < distance(c, xtermColour(best))) best = i;
    return best;
  }
  return nearestOf(c, 1, 15);
}

TermColour textTermColour(ColourMode mode, int colour) {
  const Rgb rgb = textColour(colour);
  switch (mode) {
    case ColourMode::Monochrome:
      return kInk;
    case ColourMode::TrueColour:
      return static_cast<TermColour>(rgb.r << 16 | rgb.g << 8 | rgb.b);
    case ColourMode::Colours256:
      return static_cast<TermColour>(nearest256(rgb));
    default: {
      // The old text plane's colours are at full intensity, which in the 16
      // colours are the bright ones (plain white is a light grey, plain blue
      // hard to read on black). Black stays black: bright black is grey.
      // Our colour bits are blue 1, green 2, red 4; ANSI's are red 1, green 2, blue 4.
      const int c = colour & 7;
      const int ansi = (c & 1) << 2 | (c & 2) | (c & 4) >> 2;
      return static_cast<TermColour>(ansi == 0 ? 0 : ansi + 8);
    }
  }
}

TermColour paletteTermColour(ColourMode mode, int code) {
  const Rgb rgb = paletteColour(code);
  switch (mode) {
    case ColourMode::Monochrome:
      return kPaper;
    case ColourMode::TrueColour:
      return static_cast<TermColour>(rgb.r << 16 | rgb.g << 8 | rgb.b);
    case ColourMode::Colours256:
      return static_cast<TermColour>(nearest256(rgb));
    default:
      return static_cast<TermColour>(nearest16(rgb));
  }
}

void appendSgrColour(std::string& out, ColourMode mode, TermColour c, bool background) {
  switch (mode) {
    case ColourMode::Monochrome:
      if (background) out += c == kInk ? "7" : "27";
      return;
    case ColourMode::TrueColour:
      out += background ? "48;2;" : "38;2;";
      appendNumber(out, c >> 16 & 0xFF);
      out += ';';
      appendNumber(out, c >> 8 & 0xFF);
      out += ';';
      appendNumber(out, c & 0xFF);
      return;
    case ColourMode::Colours256:
      out += background ? "48;5;" : "38;5;";
      appendNumber(out, c);
      return;
    default:
      if (c < 8)
        appendNumber(out, (background ? 40 : 30) + c);
      else
        appendNumber(out, (background ? 100 : 90) + (c - 8));
      return;
  }
}

}  // namespace bestiaron
