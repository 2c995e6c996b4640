// The program object of the interactive generator: every program-wide value
// of one run (tables, creature list, template, individual, chaos state, the
// flow values, the screen and the random source) and the options it started
// with. Nothing of it is global, so two programs can run in one process.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chaos/chaos_state.h"
#include "dice/random_source.h"
#include "generation/generated_creature.h"
#include "library/builtin_tables.h"
#include "library/creature_file_error.h"
#include "library/creature_index.h"
#include "library/creature_template.h"
#include "ui/creature_selection_screens.h"
#include "ui/creature_sheet.h"
#include "ui/key_source.h"
#include "ui/result_menu.h"
#include "ui/screen.h"
#include "ui/unifont.h"

namespace bestiaron {

struct ProgramOptions {
  std::filesystem::path dataDir = ".";
  std::filesystem::path saveDir = ".";
  // A fixed seed replaces the time of day, so that a session can be repeated.
  std::optional<std::uint32_t> seed;
  std::array<std::uint8_t, 3> romBytes{};
  // The font of the saved picture of the screen.
  std::filesystem::path fontFile = kUnifontJpPath;
};

struct Program {
  Program(KeySource& keySource, ProgramOptions programOptions);
  // printOrSaveSheet refers to this object.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ProgramOptions options;
  KeySource& keys;
  Screen screen;
  RandomSource random{0};  // seeded by startUp
  std::uint32_t seed = 0;  // the seed startUp took

  BuiltInTables tables;
  CreatureIndex creatureIndex;
  CreatureTemplate creatureTemplate;
  GeneratedCreature creature;
  ChaosState chaos;

  int flowState = 0;
  int resultChoice = 0;
  int loadedCategory = 0;
  int chosenCreature = 0;
  int notePageLine = 0;

  // Where the individual on the screen begins in the random sequence: the
  // values drawn before its generation. With the seed it rolls it again.
  std::uint64_t drawnBeforeCreature = 0;
  // The screen as it stood with the sheet's summary up, just before the
  // result menu's key prompt cleared the message area: what print/save
  // pictures.
  std::optional<Screen> sheetSnapshot;

  // The print/save entry of the result menu: saves the sheet as text and as
  // a picture of the screen (flow/print_save.h).
  PrintOrSaveSheet printOrSaveSheet;

  // What the category menu and the creature list work on.
  SelectionContext selection();
  // What the creature sheet shows: the picked creature's name and its values.
  SheetData sheet() const;
};

// Thrown by exitProgram and caught at the top of the interactive command:
// the program ends there, after the terminal has been restored.
struct ProgramExit {
  int status = 0;
};

}  // namespace bestiaron
