// The colours of the screen in 24-bit RGB, shared by the terminal and the
// saved picture so that both show the same thing.
#pragma once

#include <cstdint>

namespace bestiaron {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Text colours 0-7 (8-15 are the same colours reversed): black, blue, green,
// cyan, red, magenta, yellow, white, at the full intensity of the old
// digital text plane.
inline Rgb textColour(int colour) {
  const int c = colour & 7;
  return Rgb{static_cast<std::uint8_t>(c & 4 ? 0xFF : 0),
             static_cast<std::uint8_t>(c & 2 ? 0xFF : 0),
             static_cast<std::uint8_t>(c & 1 ? 0xFF : 0)};
}

inline bool isReverse(int colour) { return (colour & 8) != 0; }

// A 4096-colour palette code (red, green, blue as hex digits 0-F).
inline Rgb paletteColour(int code) {
  return Rgb{static_cast<std::uint8_t>(((code >> 8) & 15) * 17),
             static_cast<std::uint8_t>(((code >> 4) & 15) * 17),
             static_cast<std::uint8_t>((code & 15) * 17)};
}

}  // namespace bestiaron
