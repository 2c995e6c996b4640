// One session of the interactive generator: what lives across its screens
// (the screen, the tables, the index of the category read last, the loaded
// template, the random source) and the options it started with. Nothing of it
// is global, so two sessions can run in one process.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "dice/random_source.h"
#include "library/builtin_tables.h"
#include "library/creature_index.h"
#include "library/creature_template.h"
#include "report/model/encounter.h"
#include "report/model/kind_report.h"
#include "ui/picture/unifont.h"
#include "ui/screen/key_source.h"
#include "ui/screen/screen.h"
#include "ui/screens/creature_sheet.h"

namespace bestiaron {

struct SessionOptions {
  std::filesystem::path dataDir = ".";
  std::filesystem::path saveDir = ".";
  // A fixed seed replaces the time of day, so that a session can be repeated.
  std::optional<std::uint32_t> seed;
  std::array<std::uint8_t, 3> romBytes{};
  // The font of the saved picture of the screen.
  std::filesystem::path fontFile = kUnifontJpPath;
  bool chaosRoll = true;  // false: individuals get no chaos roll (--chaos off)
};

struct Session {
  Session(KeySource& keySource, SessionOptions sessionOptions);

  SessionOptions options;
  KeySource& keys;
  Screen screen;
  RandomSource random{0};  // seeded by startUp
  std::uint32_t seed = 0;  // the seed startUp took

  BuiltInTables tables;
  CreatureIndex creatureIndex;  // the names of loadedCategory
  int loadedCategory = 0;       // 0 before the first scan
  // The loaded template and which creature of the index it is.
  CreatureTemplate creatureTemplate;
  int chosenCreature = 0;
};

// The creature on the sheet, from its roll to the next one: what the result
// menu's print/save saves.
struct ShownIndividual {
  KindReport kind;  // of the session's template, made when it was loaded
  IndividualRoll roll;
  // The screen as it stood with the sheet's summary up, just before the
  // result menu's key prompt: what print/save pictures.
  Screen snapshot;
};

// What the creature sheet shows of it.
SheetData sheetOf(const Session& session, const ShownIndividual& shown);

}  // namespace bestiaron
