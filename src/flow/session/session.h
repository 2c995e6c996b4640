// One session of the interactive generator: what lives across its screens
// (the screen, the tables, the index of the category read last, the loaded
// template, the random source) and the options it started with. Nothing of it
// is global, so two sessions can run in one process.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "dice/random_source.h"
#include "flow/session/saved_sheet.h"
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
  // Where print/save puts its files when not in saveDir (the web page's
  // downloads: a session there never writes on the server). Not owned; it
  // outlives the session.
  SheetFileSink* saveSink = nullptr;
  // false: the saved files' roll-again command names no path of this
  // machine (the web page's files, for the machine that downloads them).
  bool savedFilesNamePlaces = true;
};

class Session {
 public:
  Session(KeySource& keySource, SessionOptions sessionOptions);

  const SessionOptions& options() const { return options_; }
  KeySource& keys() { return keys_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // The random sequence from `seed`, the one start-up takes.
  void seedRandom(std::uint32_t seed);
  std::uint32_t seed() const { return seed_; }
  RandomSource& random() { return random_; }

  void useTables(BuiltInTables tables) { tables_ = std::move(tables); }
  const BuiltInTables& tables() const { return tables_; }

  // The names of the category read last; 0 and no names before the first.
  void keepCreatureNames(int category, CreatureIndex index);
  int loadedCategory() const { return loadedCategory_; }
  const CreatureIndex& creatureIndex() const { return creatureIndex_; }

  // The template of creature `creature` of the names kept, to be loaded
  // into what this returns; 0 before the first.
  CreatureTemplate& templateToLoad(int creature);
  int chosenCreature() const { return chosenCreature_; }
  const CreatureTemplate& creatureTemplate() const { return creatureTemplate_; }

 private:
  SessionOptions options_;
  KeySource& keys_;
  Screen screen_;
  RandomSource random_{0};  // seeded by startUp
  std::uint32_t seed_ = 0;
  BuiltInTables tables_;
  CreatureIndex creatureIndex_;
  int loadedCategory_ = 0;
  CreatureTemplate creatureTemplate_;
  int chosenCreature_ = 0;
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
