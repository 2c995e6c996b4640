// The category menu: the first screen of every round, which paints the
// background the later screens stand on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"

namespace bestiaron {

inline constexpr int kCategories = 3;

// The background every screen after the first category menu stands on:
// the whole plane in palette entry 8, the lower panel in entry 9.
void paintBackground(Screen& screen);

// The menu texts of categories 1 to 3, Shift-JIS.
const std::string& categoryMenuText(int category);

// Paints the background and offers the three categories: the one chosen,
// or none after Escape.
std::optional<int> chooseCategory(Screen& screen, KeySource& keys);

// Over the menu's prompt, while the chosen category's names are read.
void showReadingNames(Screen& screen);

// How far a long read has come, `done` of `size` bytes, in the message area
// below the prompt (rows 20 and 21): the figures and a bar. Stays until the
// next screen clears the window.
void showReadingProgress(Screen& screen, std::uint64_t done, std::uint64_t size);

}  // namespace bestiaron
