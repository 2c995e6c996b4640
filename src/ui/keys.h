// Keys as the rules read them: a plain key is its one character, a special
// key is 0 followed by its code.
#pragma once

#include <string>

namespace bestiaron::keys {

inline const std::string kReturn = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kUp = std::string("\0H", 2);        // 0, 72
inline const std::string kDown = std::string("\0P", 2);      // 0, 80
inline const std::string kRollUp = std::string("\0Q", 2);    // 0, 81: PageDown, next block
inline const std::string kRollDown = std::string("\0I", 2);  // 0, 73: PageUp, previous block
inline const std::string kLeft = std::string("\0K", 2);      // 0, 75
inline const std::string kRight = std::string("\0M", 2);     // 0, 77
inline const std::string kInsert = std::string("\0R", 2);    // 0, 82
inline const std::string kDelete = std::string("\0S", 2);    // 0, 83
inline const std::string kHome = std::string("\0G", 2);      // 0, 71
inline const std::string kHelp = std::string("\0O", 2);      // 0, 79 (End)

}  // namespace bestiaron::keys
