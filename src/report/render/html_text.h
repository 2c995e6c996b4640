// Text for an HTML page: every character that HTML gives a meaning escaped,
// and nothing that makes the page invalid let through.
#pragma once

#include <string>
#include <string_view>

namespace bestiaron::html {

// Appends `utf8` as the text of an element or the value of a quoted
// attribute: & < > " as character references; a control character (C0, DEL,
// C1) as "?", as the screen shows it; a byte sequence that is not UTF-8 and
// a noncharacter (U+FDD0-FDEF, U+xFFFE, U+xFFFF), which HTML forbids, as
// U+FFFD.
void appendText(std::string& out, std::string_view utf8);

// A creature file's Shift-JIS text as the screen shows it ("?" for a stray
// or control byte, 〓 for a pair no character has), escaped as above;
// `scratch` holds the unescaped form on the way, so that a caller who keeps
// it allocates nothing once it is long enough.
void appendShiftJis(std::string& out, std::string_view sjis, std::string& scratch);

}  // namespace bestiaron::html
