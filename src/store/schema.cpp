// The schema of the store and its migrations: one function per version
// step. A new version adds a function here and raises kSchemaVersion; the
// test migrates from every earlier version, the empty file included.
#include <array>
#include <functional>
#include <string>

#include "store/store.h"

namespace bestiaron::store {

namespace {

// 0 -> 1: the first schema. The snapshot lines are the truth; the records
// only let the outputs other than JSON be rendered again.
void createVersion1(Database& db) {
  db.exec(R"sql(
CREATE TABLE encounter (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  folded_name TEXT NOT NULL UNIQUE,
  kept_at TEXT NOT NULL,
  note TEXT NOT NULL DEFAULT ''
);
CREATE TABLE roll (
  id INTEGER PRIMARY KEY,
  encounter_id INTEGER NOT NULL REFERENCES encounter(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  creature_references TEXT NOT NULL,
  seed INTEGER NOT NULL,
  skip INTEGER NOT NULL,
  data_dir TEXT NOT NULL,
  kept_at TEXT NOT NULL,
  UNIQUE (encounter_id, seq)
);
CREATE TABLE kind (
  roll_id INTEGER NOT NULL REFERENCES roll(id) ON DELETE CASCADE,
  seq INTEGER NOT NULL,
  category INTEGER NOT NULL,
  creature_id INTEGER NOT NULL,
  name BLOB NOT NULL,
  record BLOB NOT NULL,
  line INTEGER NOT NULL,
  count INTEGER NOT NULL,
  chaos INTEGER NOT NULL,
  PRIMARY KEY (roll_id, seq)
);
CREATE TABLE individual (
  encounter_id INTEGER NOT NULL REFERENCES encounter(id) ON DELETE CASCADE,
  number INTEGER NOT NULL,
  roll_id INTEGER NOT NULL REFERENCES roll(id) ON DELETE CASCADE,
  line TEXT NOT NULL,
  PRIMARY KEY (encounter_id, number)
);
CREATE TABLE action (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  encounter_id INTEGER NOT NULL REFERENCES encounter(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  individual INTEGER NOT NULL,
  location INTEGER NOT NULL,
  amount REAL NOT NULL,
  flag INTEGER NOT NULL,
  text TEXT NOT NULL,
  at TEXT NOT NULL,
  front_end TEXT NOT NULL
);
CREATE INDEX action_of_encounter ON action (encounter_id, id);
)sql");
}

// Step k leads from version k to version k + 1.
const std::array<std::function<void(Database&)>, kSchemaVersion> kMigrations = {createVersion1};

}  // namespace

void migrate(Database& db, int from, int to) {
  for (int version = from; version < to; ++version) {
    Transaction t(db);
    kMigrations[static_cast<std::size_t>(version)](db);
    // Neither pragma takes a bound value; both are numbers of our own.
    db.exec(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    db.exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
    t.commit();
  }
}

}  // namespace bestiaron::store
