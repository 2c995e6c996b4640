// The store's rows: encounters, their rolls, kinds and individuals, and the
// tracker's log. Every statement is prepared, every value bound.
#include "store/store.h"

#include <ctime>
#include <nlohmann/json.hpp>

#include "text/search_folding.h"

namespace bestiaron::store {

namespace {

// Indexed by the value of ActionKind, so the order must match the enum. The words are also what
// the action table stores: changing one makes log() refuse the rows already written with it.
constexpr const char* kActionNames[] = {"hit", "heal",  "armour", "spend", "note",   "out",
                                        "in",  "where", "round",  "pc",    "remove", "add"};

// The list goes into one column as a JSON array, so references holding spaces, commas or quotes
// come back as separate entries.
std::string referencesText(const std::vector<std::string>& references) {
  return nlohmann::json(references).dump();
}

std::vector<std::string> referencesOf(const std::string& text) {
  // With exceptions off, bad JSON yields a discarded value that is not an array, so unreadable
  // text gives an empty list. Elements that are not strings are passed over.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> out;
  if (j.is_array())
    for (const auto& r : j)
      if (r.is_string()) out.push_back(r.get<std::string>());
  return out;
}

// Looks up by the folded name, so spellings that fold alike find the same encounter. The column is
// UNIQUE, so there is at most one row to read.
std::optional<std::int64_t> idOf(Database& db, std::string_view name) {
  Statement s(db, "SELECT id FROM encounter WHERE folded_name = ?");
  s.bind(1, std::string_view(foldedEncounterName(name)));
  if (!s.step()) return std::nullopt;
  return s.integer(0);
}

[[noreturn]] void notFound(std::string_view name) {
  throw StoreError(StoreError::Kind::NotFound,
                   "no encounter named \"" + std::string(name) + "\" is kept");
}

}  // namespace

const char* actionName(ActionKind kind) { return kActionNames[static_cast<int>(kind)]; }

// Leaves `kind` untouched when the name is unknown; the caller must look at the result first.
bool actionKindNamed(const std::string& name, ActionKind& kind) {
  for (int k = 0; k < static_cast<int>(std::size(kActionNames)); ++k)
    if (name == kActionNames[k]) {
      kind = static_cast<ActionKind>(k);
      return true;
    }
  return false;
}

std::string utcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  // The format gives 20 characters for a four-digit year, and the terminator makes 21.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// The key that names are compared by. Spaces are trimmed after folding, so a space that folding
// itself produces at either end goes too. A name with nothing but spaces gives the empty key.
std::string foldedEncounterName(std::string_view name) {
  std::string folded = foldForSearch(name);
  const auto first = folded.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // For a folded text of two spaces, \"ab\" and one space, first is 2 and the last non-space is 3,
  // so 3 - 2 + 1 = 2 characters are kept.
  return folded.substr(first, folded.find_last_not_of(' ') - first + 1);
}

// Puts the encounter together from its row, its rolls with their kinds, its individuals and its
// log. An unknown id throws NotFound, and an action kind that log() does not know makes the whole
// load fail.
KeptEncounter Store::load(std::int64_t id) {
  KeptEncounter e;
  {
    Statement s(*db_, "SELECT id, name, kept_at, note FROM encounter WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) notFound(std::to_string(id));
    e.id = s.integer(0);
    e.name = s.text(1);
    e.keptAt = s.text(2);
    e.note = s.text(3);
  }
  {
    Statement r(*db_,
                "SELECT id, seq, creature_references, seed, skip, data_dir, kept_at FROM roll "
                "WHERE encounter_id = ? ORDER BY seq");
    r.bind(1, id);
    // Prepared once and run again for each roll, inside the loop that is still stepping through
    // the rolls.
    Statement k(*db_,
                "SELECT category, creature_id, name, record, line, count, chaos FROM kind "
                "WHERE roll_id = ? ORDER BY seq");
    while (r.step()) {
      KeptRoll& roll = e.rolls.emplace_back();
      roll.seq = static_cast<int>(r.integer(1));
      roll.references = referencesOf(r.text(2));
      roll.seed = static_cast<std::uint32_t>(r.integer(3));
      // SQLite integers are signed, so insertRoll stores a skip of 2^63 or more as a negative
      // number, and this cast turns it back: 2^64 - 1 is kept as -1.
      roll.skip = static_cast<std::uint64_t>(r.integer(4));
      roll.dataDir = r.text(5);
      roll.keptAt = r.text(6);
      // SQLite refuses to bind to a statement that has been stepped and not reset, so this comes
      // before the bind.
      k.reset();
      k.bind(1, r.integer(0));
      while (k.step()) {
        KeptKind& kind = roll.kinds.emplace_back();
        kind.category = static_cast<int>(k.integer(0));
        kind.id = static_cast<int>(k.integer(1));
        kind.name = k.text(2);
        kind.record = k.text(3);
        kind.line = static_cast<std::uint32_t>(k.integer(4));
        kind.count = k.integer(5);
        kind.chaos = k.integer(6) != 0;
      }
    }
  }
  {
    // The table points at a roll by its row id, while KeptIndividual carries the roll's seq; the
    // join translates one into the other.
    Statement s(*db_,
                "SELECT i.number, r.seq, i.line FROM individual i JOIN roll r ON r.id = i.roll_id "
                "WHERE i.encounter_id = ? ORDER BY i.number");
    s.bind(1, id);
    while (s.step())
      e.individuals.push_back({s.integer(0), static_cast<int>(s.integer(1)), s.text(2)});
  }
  e.log = log(id);
  return e;
}

std::vector<KeptEncounter> Store::encounters() {
  std::vector<std::int64_t> ids;
  {
    // The times are ISO 8601 text in UTC, so sorting them as text sorts them by time, newest
    // first. Encounters kept in the same second fall back on the higher id.
    Statement s(*db_, "SELECT id FROM encounter ORDER BY kept_at DESC, id DESC");
    while (s.step()) ids.push_back(s.integer(0));
  }
  std::vector<KeptEncounter> out;
  for (const auto id : ids) out.push_back(load(id));
  return out;
}

// An unknown name is an empty result here, where forget and rename throw NotFound.
std::optional<KeptEncounter> Store::find(std::string_view name) {
  const auto id = idOf(*db_, name);
  if (!id) return std::nullopt;
  return load(*id);
}

std::optional<std::int64_t> Store::idNamed(std::string_view name) { return idOf(*db_, name); }

// Writes several rows without a transaction of its own; keep, importEncounter and addRoll each
// hold one around it.
void Store::insertRoll(std::int64_t encounterId, const KeptRoll& roll) {
  Statement r(*db_,
              "INSERT INTO roll (encounter_id, seq, creature_references, seed, skip, data_dir, "
              "kept_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  r.bind(1, encounterId)
      .bind(2, static_cast<std::int64_t>(roll.seq))
      .bind(3, std::string_view(referencesText(roll.references)))
      .bind(4, static_cast<std::int64_t>(roll.seed))
      .bind(5, static_cast<std::int64_t>(roll.skip))
      .bind(6, std::string_view(roll.dataDir))
      .bind(7, std::string_view(roll.keptAt));
  r.run();
  // Read before any kind is inserted, because each of those inserts changes the connection's last
  // row id.
  const std::int64_t rollId = db_->lastInsertRowid();
  Statement k(*db_,
              "INSERT INTO kind (roll_id, seq, category, creature_id, name, record, line, count, "
              "chaos) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // Numbers the kinds by their place in the roll, from 0. load sorts by it, so they come back in
  // the order they were rolled.
  std::int64_t seq = 0;
  for (const KeptKind& kind : roll.kinds) {
    k.reset();
    k.bind(1, rollId)
        .bind(2, seq++)
        .bind(3, static_cast<std::int64_t>(kind.category))
        .bind(4, static_cast<std::int64_t>(kind.id))
        .bindBlob(5, kind.name)
        .bindBlob(6, kind.record)
        .bind(7, static_cast<std::int64_t>(kind.line))
        .bind(8, kind.count)
        .bind(9, static_cast<std::int64_t>(kind.chaos ? 1 : 0));
    k.run();
  }
}

// The individual's roll must be in the table already. If no roll has that seq, the subquery gives
// NULL, which the NOT NULL on roll_id rejects, and run() throws.
void Store::insertIndividual(std::int64_t encounterId, const KeptIndividual& individual) {
  Statement s(*db_,
              "INSERT INTO individual (encounter_id, number, roll_id, line) VALUES (?, ?, "
              "(SELECT id FROM roll WHERE encounter_id = ? AND seq = ?), ?)");
  s.bind(1, encounterId)
      .bind(2, individual.number)
      .bind(3, encounterId)
      .bind(4, static_cast<std::int64_t>(individual.rollSeq))
      .bind(5, std::string_view(individual.line));
  s.run();
}

// Writes everything but the log, which importEncounter adds itself. The new id is put into
// `encounter` before the caller commits, so it counts only once the caller has returned normally.
void Store::insertEncounter(KeptEncounter& encounter) {
  Statement s(*db_, "INSERT INTO encounter (name, folded_name, kept_at, note) VALUES (?, ?, ?, ?)");
  s.bind(1, std::string_view(encounter.name))
      .bind(2, std::string_view(foldedEncounterName(encounter.name)))
      .bind(3, std::string_view(encounter.keptAt))
      .bind(4, std::string_view(encounter.note));
  s.run();
  encounter.id = db_->lastInsertRowid();
  insertRolls(encounter);
}

// Rolls go first because insertIndividual looks up the row of its roll.
void Store::insertRolls(const KeptEncounter& encounter) {
  for (const KeptRoll& roll : encounter.rolls) insertRoll(encounter.id, roll);
  for (const KeptIndividual& i : encounter.individuals) insertIndividual(encounter.id, i);
}

// The name is checked and taken under one write lock, so no other writer can claim it in between.
// If anything throws, the rollback also brings back the encounter being replaced. The log in
// `encounter` is not written.
void Store::keep(KeptEncounter& encounter, bool replace) {
  Transaction t(*db_);
  if (const auto old = idOf(*db_, encounter.name)) {
    if (!replace)
      throw StoreError(StoreError::Kind::NameTaken,
                       "an encounter named \"" + encounter.name +
                           "\" is kept already; give another name, or --replace to replace it");
    // Only the encounter row is named here; its rolls, kinds, individuals and actions go through
    // the schema's ON DELETE CASCADE, which SQLite obeys only on a connection with foreign_keys
    // on.
    Statement d(*db_, "DELETE FROM encounter WHERE id = ?");
    d.bind(1, *old);
    d.run();
  }
  insertEncounter(encounter);
  t.commit();
}

// Unlike keep, it cannot replace an encounter, and it writes the log too. The actions get new ids
// in this store, in the order of the list, and those ids overwrite the ones in `encounter.log`.
void Store::importEncounter(KeptEncounter& encounter) {
  Transaction t(*db_);
  if (idOf(*db_, encounter.name))
    throw StoreError(StoreError::Kind::NameTaken,
                     "an encounter named \"" + encounter.name +
                         "\" is kept already; rename it first (bestiaron rename)");
  insertEncounter(encounter);
  // Each action with its own time, as the document has it.
  for (Action& a : encounter.log) insertAction(encounter.id, a);
  t.commit();
}

// The roll, its individuals and the Add action are committed together, so the log never shows a
// reinforcement that is not there, nor the reverse.
Action Store::addRoll(std::int64_t encounterId, const KeptRoll& roll,
                      const std::vector<KeptIndividual>& individuals, const std::string& frontEnd) {
  Transaction t(*db_);
  insertRoll(encounterId, roll);
  for (const KeptIndividual& i : individuals) insertIndividual(encounterId, i);
  Action a;
  a.kind = ActionKind::Add;
  // undo() reads the seq back from here to find the roll to delete.
  a.amount = roll.seq;
  // The first newcomer's number stands for the group; 0 means the roll brought nobody.
  a.individual = individuals.empty() ? 0 : individuals.front().number;
  a.at = roll.keptAt;
  a.frontEnd = frontEnd;
  append(encounterId, a);
  t.commit();
  return a;
}

void Store::forget(std::string_view name) {
  Transaction t(*db_);
  const auto id = idOf(*db_, name);
  if (!id) notFound(name);
  Statement d(*db_, "DELETE FROM encounter WHERE id = ?");
  d.bind(1, *id);
  d.run();
  t.commit();
}

void Store::rename(std::string_view from, std::string_view to) {
  Transaction t(*db_);
  const auto id = idOf(*db_, from);
  if (!id) notFound(from);
  // When both names fold alike, the encounter found is the one being renamed, and that is allowed:
  // it changes how the name is written while the key stays the same.
  if (const auto other = idOf(*db_, to); other && *other != *id)
    throw StoreError(StoreError::Kind::NameTaken,
                     "an encounter named \"" + std::string(to) + "\" is kept already");
  // Both columns change together, since every lookup by name goes through folded_name.
  Statement u(*db_, "UPDATE encounter SET name = ?, folded_name = ? WHERE id = ?");
  u.bind(1, to).bind(2, std::string_view(foldedEncounterName(to))).bind(3, *id);
  u.run();
  t.commit();
}

// Gives the actions oldest first; undo() relies on this to find the latest at the end.
std::vector<Action> Store::log(std::int64_t encounterId) {
  Statement s(*db_,
              "SELECT id, kind, individual, location, amount, flag, text, at, front_end FROM "
              "action WHERE encounter_id = ? ORDER BY id");
  s.bind(1, encounterId);
  std::vector<Action> out;
  while (s.step()) {
    Action& a = out.emplace_back();
    a.id = s.integer(0);
    // An unknown kind stops the read instead of being skipped, so the caller never gets a log with
    // a gap in it.
    if (!actionKindNamed(s.text(1), a.kind))
      throw StoreError(StoreError::Kind::Newer, "store " + db_->file().string() +
                                                    " holds an action this program does not "
                                                    "know: " +
                                                    s.text(1));
    a.individual = s.integer(2);
    a.location = static_cast<int>(s.integer(3));
    a.amount = s.real(4);
    a.flag = static_cast<int>(s.integer(5));
    a.text = s.text(6);
    a.at = s.text(7);
    a.frontEnd = s.text(8);
  }
  return out;
}

// Stamps the current time only if the action has none. It opens no transaction, because addRoll
// calls it inside its own and SQLite does not allow one BEGIN within another.
void Store::append(std::int64_t encounterId, Action& a) {
  if (a.at.empty()) a.at = utcNow();
  insertAction(encounterId, a);
}

void Store::insertAction(std::int64_t encounterId, Action& a) {
  Statement s(*db_,
              "INSERT INTO action (encounter_id, kind, individual, location, amount, flag, text, "
              "at, front_end) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.bind(1, encounterId)
      .bind(2, std::string_view(actionName(a.kind)))
      .bind(3, a.individual)
      .bind(4, static_cast<std::int64_t>(a.location))
      .bind(5, a.amount)
      .bind(6, static_cast<std::int64_t>(a.flag))
      .bind(7, std::string_view(a.text))
      .bind(8, std::string_view(a.at))
      .bind(9, std::string_view(a.frontEnd));
  s.run();
  // Gives the caller the id that orders this action in the log.
  a.id = db_->lastInsertRowid();
}

// Takes back the latest action and returns it, or nothing if the log is empty. It opens no
// transaction, so its deletes succeed or fail as one only inside a transaction the caller holds.
std::optional<Action> Store::undo(std::int64_t encounterId) {
  std::vector<Action> all = log(encounterId);
  if (all.empty()) return std::nullopt;
  const Action last = all.back();
  // An Add brought rows of its own: with an amount of 2, the roll with seq 2 is deleted, and the
  // cascade takes its kinds and individuals. Other kinds of action leave only their log row to
  // remove.
  if (last.kind == ActionKind::Add) {
    Statement d(*db_, "DELETE FROM roll WHERE encounter_id = ? AND seq = ?");
    d.bind(1, encounterId).bind(2, static_cast<std::int64_t>(last.amount));
    d.run();
  }
  Statement d(*db_, "DELETE FROM action WHERE id = ?");
  d.bind(1, last.id);
  d.run();
  return last;
}

std::int64_t Store::lastActionId(std::int64_t encounterId) {
  // max over no rows is NULL, which coalesce turns into 0, a value SQLite never assigns here as
  // ids start at 1. AUTOINCREMENT does not reuse ids: in a store with one encounter, undoing
  // action 7 gives 6, and the next action is 8, so a changed log does not show 7 again.
  Statement s(*db_, "SELECT coalesce(max(id), 0) FROM action WHERE encounter_id = ?");
  s.bind(1, encounterId);
  return s.step() ? s.integer(0) : 0;
}

}  // namespace bestiaron::store
