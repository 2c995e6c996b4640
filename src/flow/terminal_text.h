// Shift-JIS texts of a creature file as UTF-8 for standard output and
// standard error.
#pragma once

#include <string>
#include <string_view>

namespace bestiaron {

// UTF-8 with control bytes (00h-1Fh, 7Fh) shown as "?": a name line may hold
// any byte, and an escape sequence or a line feed from a file must neither
// reach the terminal nor break the one-line-per-entry output.
std::string printableUtf8(std::string_view sjis);

}  // namespace bestiaron
