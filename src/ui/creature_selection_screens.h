// The two screens that lead to a loaded creature template: the category
// menu and the creature list of the chosen category.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "library/builtin_tables.h"
#include "library/creature_index.h"
#include "library/creature_template.h"
#include "ui/key_source.h"
#include "ui/screen.h"

namespace bestiaron {

// The program-wide values the two screens read and write.
struct SelectionContext {
  Screen& screen;
  KeySource& keys;
  const BuiltInTables& tables;
  CreatureIndex& creatureIndex;
  CreatureTemplate& creatureTemplate;
  const std::filesystem::path& dataDir;
  int& flowState;       // 1 in the menu; 2 in the list; 0 once a template is loaded
  int& loadedCategory;  // category whose names are in memory, 0 for none
  int& chosenCreature;  // 1-based index into the creature list
};

// The background every screen after the first category menu stands on:
// the whole plane in palette entry 8, the lower panel in entry 9.
void paintBackground(Screen& screen);

// The menu texts of categories 1 to 3, Shift-JIS.
const std::string& categoryMenuText(int category);

// Paints the background, offers the three categories and reads the chosen
// category's names unless they are already in memory. On Escape it calls
// `exitProgram`, which does not return.
void chooseCategory(SelectionContext& ctx, const std::function<void()>& exitProgram);

// Pages the names seven at a time and loads the picked creature. Returns
// with flowState 2 after Escape, 0 after a load.
void chooseCreature(SelectionContext& ctx);

// A creature name as the list shows it: padded with ideographic spaces to
// 70 bytes (one ordinary blank when its length is odd) and cut at 70 bytes,
// never inside a two-byte character.
std::string creatureListEntry(const std::string& name);

}  // namespace bestiaron
