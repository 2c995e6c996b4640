// Texts folded for searching: what a user types and what a creature file
// holds are compared after the same folding, so that "ｚ" finds "z", "Ｏｇｒｅ"
// finds "ogre" and "１：３" reads as "1:3".
#pragma once

#include <string>
#include <string_view>

namespace bestiaron {

// `utf8` with the full-width forms of ASCII (U+FF01 to U+FF5E) as ASCII, the
// ideographic space as a blank, ASCII capitals as small letters, × as x (a
// count typed as 灰色狼×2), hiragana as katakana and half-width katakana as
// full-width katakana (a half-width voiced mark joined to its kana: ｶﾞ is
// ガ); every other character, broken UTF-8 included, stays as it is.
std::string foldForSearch(std::string_view utf8);

}  // namespace bestiaron
