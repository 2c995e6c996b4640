// The store of kept encounters: one SQLite file. Opening it checks that it
// is ours (application_id) and of a schema this program knows
// (user_version) before anything is written; an older schema is migrated,
// after a copy of the file beside it. Every change is one transaction.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/kept_encounter.h"
#include "store/sqlite_db.h"

namespace bestiaron::store {

// "BSTR": what PRAGMA application_id holds in a store of ours.
inline constexpr std::int64_t kApplicationId = 0x42535452;
// The schema this program writes; migrations lead to it from every earlier one.
inline constexpr int kSchemaVersion = 1;

// $XDG_DATA_HOME/bestiaron/bestiaron.db, ~/.local/share/bestiaron/ when the
// variable is unset or empty (or not absolute, as the XDG rules say).
std::filesystem::path defaultStorePath();

// The backup a migration from `version` makes beside `file`.
std::filesystem::path backupPath(const std::filesystem::path& file, int version);

// Brings a database of schema `from` to `to`, one migration function per
// step, each in its own transaction. For the store's opening and its tests.
void migrate(Database& db, int from, int to);

class Store {
 public:
  enum class Access { Read, Write };
  // Read: a store that does not exist yet gives nullptr (nothing kept), a
  // read-only file or folder is read all the same. Write: the file and its
  // folder are made when missing. Throws StoreError.
  static std::unique_ptr<Store> open(const std::filesystem::path& file, Access access);

  Database& db() { return *db_; }
  const std::filesystem::path& file() const { return db_->file(); }

  // The encounters, newest first, whole (rolls, individuals, log).
  std::vector<KeptEncounter> encounters();
  // The encounter of that name (folded as creature names are), whole.
  std::optional<KeptEncounter> find(std::string_view name);
  // Only its id: what a front end that polls for changes reads.
  std::optional<std::int64_t> idNamed(std::string_view name);

  // Writes a new encounter (rolls, individuals, no log); with `replace`, one
  // of the same name goes first, else it is a NameTaken error. Sets its id.
  void keep(KeptEncounter& encounter, bool replace);
  // A reinforcement roll and its individuals, and the Add action that
  // undo takes back; in one transaction.
  Action addRoll(std::int64_t encounterId, const KeptRoll& roll,
                 const std::vector<KeptIndividual>& individuals, const std::string& frontEnd);
  void forget(std::string_view name);
  void rename(std::string_view from, std::string_view to);

  // Inside a Transaction of the caller: the log, one more action, the last
  // one taken back (with the roll of an Add), the id of the last action.
  std::vector<Action> log(std::int64_t encounterId);
  void append(std::int64_t encounterId, Action& action);
  std::optional<Action> undo(std::int64_t encounterId);
  std::int64_t lastActionId(std::int64_t encounterId);

  // Writes a whole encounter as export/import carry it (with its log).
  void importEncounter(KeptEncounter& encounter);

  explicit Store(std::unique_ptr<Database> db) : db_(std::move(db)) {}

 private:
  KeptEncounter load(std::int64_t id);
  // The encounter's row (its id set) and its rolls, inside the caller's transaction.
  void insertEncounter(KeptEncounter& encounter);
  void insertRolls(const KeptEncounter& encounter);
  void insertRoll(std::int64_t encounterId, const KeptRoll& roll);
  void insertIndividual(std::int64_t encounterId, const KeptIndividual& individual);
  void insertAction(std::int64_t encounterId, Action& action);

  std::unique_ptr<Database> db_;
};

// The name as the store compares it: folded as names of creatures are
// (full-width forms, capitals), blanks at either end dropped.
std::string foldedEncounterName(std::string_view name);

}  // namespace bestiaron::store
