// The commands of kept encounters and the fight tracker, each with the
// options it takes; store_command_line.cpp reads them from the command line.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "flow/commands/commands.h"
#include "store/sqlite_db.h"

namespace bestiaron {

// The store a command uses: --store FILE when given, else $BESTIARON_STORE
// when set and not empty, else the default beside the user's data.
std::filesystem::path storeFile(const std::filesystem::path& given);

// A StoreError reported as "COMMAND: message": the exit status (2 for a
// name that is taken or not there, 1 for the rest).
int reportStoreError(const store::StoreError& e, std::string_view command, std::ostream& err);

// Why `text` (an encounter's name or note, a PC's label, a note of the
// tracker) cannot be kept: bytes that are not UTF-8, or a character that a
// terminal would obey or hide (a control, a bidirectional mark); nothing when
// it can. `what` names it in the message ("the name").
std::optional<std::string> keptTextProblem(std::string_view text, std::string_view what);

struct KeepOptions {
  std::string name;
  RollOptions roll;  // creatures, seed, count, chaos, skip, format, data dir
  std::string note;
  bool replace = false;
  bool add = false;  // --add: reinforcements into the kept encounter
  std::filesystem::path store;
};
int runKeep(const KeepOptions& options, std::ostream& out, std::ostream& err);

struct EncountersOptions {
  std::string format = "text";
  std::filesystem::path store;
};
int runEncounters(const EncountersOptions& options, std::ostream& out, std::ostream& err);

struct ShowOptions {
  std::string name;
  std::string format = "sheet";
  std::filesystem::path store;
};
int runShow(const ShowOptions& options, std::ostream& out, std::ostream& err);

// forget NAME; rename NAME NEW; export NAME; import FILE.
struct KeptNameOptions {
  std::string name;
  std::string other;  // rename: the new name; import: the file
  std::filesystem::path store;
};
int runForget(const KeptNameOptions& options, std::ostream& out, std::ostream& err);
int runRename(const KeptNameOptions& options, std::ostream& out, std::ostream& err);
int runExport(const KeptNameOptions& options, std::ostream& out, std::ostream& err);
int runImport(const KeptNameOptions& options, std::ostream& out, std::ostream& err);

struct TrackOptions {
  std::string name;
  std::vector<std::string> words;  // the action and its arguments; none: the tracker screen
  bool throughArmour = false;
  std::filesystem::path store;
};
int runTrack(const TrackOptions& options, std::ostream& out, std::ostream& err);
// The tracker screen (track NAME without an action), in the terminal.
int runTrackerScreen(const TrackOptions& options, std::ostream& err);

}  // namespace bestiaron
