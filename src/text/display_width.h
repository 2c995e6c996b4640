// How many columns a text takes on a terminal: the help texts and the
// rosters measure their lines with it.
#pragma once

#include <cstddef>
#include <string_view>

namespace bestiaron {

// The columns `utf8` takes: one per character, two for East Asian wide and
// full-width characters and for the ambiguous ones a terminal set up for
// CJK text draws wide (× … — ■ ↑ ①, Greek, Cyrillic), so that a line that
// fits here fits on every terminal. A byte of broken UTF-8 counts one.
std::size_t displayWidth(std::string_view utf8);

}  // namespace bestiaron
