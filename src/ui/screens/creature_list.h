// The creature list: the names of the chosen category, seven to a page.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "library/builtin_tables.h"
#include "library/creature_index.h"
#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

// Pages the names seven at a time: the creature picked (from 1), with the
// scroll window back at rows 2 to 25; or none after Escape, with the window
// left at rows 2 to 18, so that the category menu leaves the help lines
// standing below it.
// The help lines under the list (Shift-JIS), rows 19 to 22: [0] empty.
const std::array<std::string, 4>& creatureListHelp();

std::optional<int> chooseCreature(Screen& screen, KeySource& keys, const CreatureIndex& index);

// A creature name as the list shows it: padded with ideographic spaces to
// 70 bytes (one ordinary blank when its length is odd) and cut at 70 bytes,
// never inside a two-byte character.
std::string creatureListEntry(const std::string& name);

}  // namespace bestiaron
