// The keys the screens read, as the rules give them: a plain key is its one
// character, a special key is 0 followed by its code. The keyboard decoder
// gives other special keys their codes too; no screen reacts to them.
#pragma once

#include <string>

namespace bestiaron::keys {

inline const std::string kReturn = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kUp = std::string("\0H", 2);        // 0, 72
inline const std::string kDown = std::string("\0P", 2);      // 0, 80
inline const std::string kRollUp = std::string("\0Q", 2);    // 0, 81: PageDown, next block
inline const std::string kRollDown = std::string("\0I", 2);  // 0, 73: PageUp, previous block

}  // namespace bestiaron::keys
