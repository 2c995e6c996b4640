// How the screen's colours reach a terminal: 24-bit colour, the xterm
// 256-colour set or the 16 ANSI colours, chosen from the command line or
// from what the terminal says of itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/colours.h"

namespace bestiaron {

enum class ColourMode { Auto, TrueColour, Colours256, Colours16 };

// The values of --color: "auto", "truecolor", "256", "16". Empty for anything
// else.
std::optional<ColourMode> parseColourMode(std::string_view option);

// What the environment says: COLORTERM truecolor or 24bit, or TERM ending in
// -direct, give 24-bit colour; TERM naming 256 colours gives those; anything
// else the 16. Either pointer may be null (variable not set).
ColourMode detectColourMode(const char* term, const char* colorterm);

// Auto becomes what detectColourMode says; an explicit mode stays.
ColourMode resolveColourMode(ColourMode requested, const char* term, const char* colorterm);

// A colour as the terminal is told it: 0xRRGGBB in 24-bit mode, otherwise an
// index into the terminal's 256 or 16 colours.
using TermColour = std::uint32_t;

// Text colour 0-7 (the reverse bit is ignored) and a 4096-colour palette code.
TermColour textTermColour(ColourMode mode, int colour);
TermColour paletteTermColour(ColourMode mode, int code);

// Appends the SGR parameters (without ESC [ and m) that select `c` as the
// foreground or the background.
void appendSgrColour(std::string& out, ColourMode mode, TermColour c, bool background);

// The colours a terminal shows for the 256 indices, as xterm defines them
// (0-15 in xterm's default theme), for the nearest-colour choice and tests.
Rgb xtermColour(int index);
int nearest256(Rgb c);  // from the cube and the grey ramp, 16-255
int nearest16(Rgb c);

}  // namespace bestiaron
