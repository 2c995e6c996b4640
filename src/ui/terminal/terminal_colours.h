// How the screen's colours reach a terminal: 24-bit colour, the xterm
// 256-colour set, the 16 ANSI colours or none at all (reverse video only),
// chosen from the command line or from what the environment says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/screen/colours.h"

namespace bestiaron {

enum class ColourMode { Auto, TrueColour, Colours256, Colours16, Monochrome };

// The values of --color: "auto", "truecolor", "256", "16", "none". Empty for
// anything else.
std::optional<ColourMode> parseColourMode(std::string_view option);

// What the environment says: NO_COLOR set and not empty gives no colour
// (https://no-color.org); COLORTERM truecolor or 24bit, or TERM ending in
// -direct, give 24-bit colour; TERM naming 256 colours gives those; anything
// else the 16. Any pointer may be null (variable not set).
ColourMode detectColourMode(const char* term, const char* colorterm, const char* noColor = nullptr);

// Auto becomes what detectColourMode says; an explicit mode stays, NO_COLOR
// or not, as a command-line option should.
ColourMode resolveColourMode(ColourMode requested, const char* term, const char* colorterm,
                             const char* noColor = nullptr);

// A colour as the terminal is told it: 0xRRGGBB in 24-bit mode, an index
// into the terminal's 256 or 16 colours, or without colours kInk for the text
// and kPaper for the graphics (a cell reversed shows ink on paper swapped).
using TermColour = std::uint32_t;
inline constexpr TermColour kPaper = 0;
inline constexpr TermColour kInk = 1;

// Text colour 0-7 (the reverse bit is ignored) and a 4096-colour palette code.
TermColour textTermColour(ColourMode mode, int colour);
TermColour paletteTermColour(ColourMode mode, int code);

// Appends the SGR parameters (without ESC [ and m) that select `c` as the
// foreground or the background. Without colours the foreground adds nothing
// and the background is reverse video on (ink) or off (paper).
void appendSgrColour(std::string& out, ColourMode mode, TermColour c, bool background);

// The colours a terminal shows for the 256 indices, as xterm defines them
// (0-15 in xterm's default theme), for the nearest-colour choice and tests.
Rgb xtermColour(int index);
int nearest256(Rgb c);  // from the cube and the grey ramp, 16-255
// 0 for black only: a dark colour on a terminal's black would vanish (the
// dark green background and the dark grey panel become green and bright
// black, and stay apart). Greys stay greys.
int nearest16(Rgb c);

}  // namespace bestiaron
