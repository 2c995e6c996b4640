// What a weapon's damage text may say, so that `check` can tell a typing
// slip ("1d6+", "2x6") from a damage the game master can roll: dice, dice
// with an effect, an effect alone, or "-" for none.
#pragma once

#include <span>
#include <string_view>

namespace bestiaron {

// The effect words a damage text may name, in UTF-8, in the order
// docs/creature-files.md lists them: those the bundled creatures use.
std::span<const std::string_view> damageEffectWords();

// True when the Shift-JIS `text` is one of:
//   dice: NdS terms and whole numbers joined by + or - ("2d6+1d4-1", "3");
//   dice, a comma and an effect word ("1d6,毒");
//   an effect word alone ("捕獲");
//   "-", no damage.
bool isDamageText(std::string_view text);

}  // namespace bestiaron
