// A URL as a QR code drawn with block characters, two rows of modules to a
// line, for a tablet's camera to read off the terminal.
#pragma once

#include <string>

namespace bestiaron::web {

// The lines of the code with its quiet zone; `colours`: light modules
// white and dark ones black whatever the terminal's own colours (SGR),
// else light drawn as blocks, which suits a dark terminal. Empty when the
// text does not fit a QR code.
std::string qrCodeText(const std::string& text, bool colours);

}  // namespace bestiaron::web
