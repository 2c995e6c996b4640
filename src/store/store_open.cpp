// Opening the store: where it lives, whether a file is ours, the read-only
// case and the migration with its backup.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>

#include "store/store.h"

namespace bestiaron::store {

namespace {

std::string refusal(const std::filesystem::path& file, const std::string& why) {
  return file.string() + " is not a Bestiaron store (" + why + "); it was left as it is";
}

// A "file:" URI of `file` with immutable=1: read without the -shm file
// that a WAL database needs and a read-only folder cannot hold.
std::string immutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const char c : std::filesystem::absolute(file).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
      uri += hex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

bool hasSqliteMagic(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[16] = {};
  in.read(magic, sizeof magic);
  return in.gcount() == 16 &&
         std::string_view(magic, 16) == std::string_view("SQLite format 3", 16);
}

struct Header {
  std::int64_t applicationId = 0;
  std::int64_t version = 0;
  std::int64_t objects = 0;  // rows of sqlite_master
};

// Reads what tells a store of ours; a file that is no database at all
// fails here, before anything could be written to it.
Header readHeader(Database& db) {
  Header h;
  try {
    h.applicationId = db.pragmaInteger("application_id");
    h.version = db.pragmaInteger("user_version");
    Statement s(db, "SELECT count(*) FROM sqlite_master");
    if (s.step()) h.objects = s.integer(0);
  } catch (const StoreError& e) {
    if (e.kind() == StoreError::Kind::NotOurs)
      throw StoreError(StoreError::Kind::NotOurs,
                       refusal(db.file(), hasSqliteMagic(db.file())
                                              ? "a damaged SQLite database, cut short perhaps"
                                              : "not an SQLite database"));
    throw;
  }
  return h;
}

// A file cut short keeps a header that promises more pages than it holds;
// SQLite would read zeros past its end. Only with no WAL file beside it,
// whose pages may not be in the main file yet.
bool truncated(const std::filesystem::path& file, Database& db) {
  std::error_code ec;
  if (std::filesystem::exists(file.string() + "-wal", ec)) return false;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return false;
  return static_cast<std::uintmax_t>(db.pragmaInteger("page_count") *
                                     db.pragmaInteger("page_size")) > size;
}

// Refuses what is not a store of ours or is of a newer schema; true for an
// empty database (version 0, nothing in it).
bool checkOurs(Database& db, const Header& h) {
  const auto& file = db.file();
  if (h.applicationId != kApplicationId) {
    if (h.applicationId == 0 && h.version == 0 && h.objects == 0) return true;
    throw StoreError(StoreError::Kind::NotOurs, refusal(file, "another SQLite database"));
  }
  if (h.version > kSchemaVersion)
    throw StoreError(StoreError::Kind::Newer,
                     "store " + file.string() + " has schema version " + std::to_string(h.version) +
                         ", newer than this program's " + std::to_string(kSchemaVersion) +
                         "; a newer Bestiaron reads it. It was left as it is");
  if (truncated(file, db))
    throw StoreError(StoreError::Kind::NotOurs,
                     file.string() +
                         " is a damaged Bestiaron store (cut short); it was left as "
                         "it is");
  return false;
}

std::unique_ptr<Store> openForReading(const std::filesystem::path& file) {
  auto db = std::make_unique<Database>(file, SQLITE_OPEN_READONLY);
  Header h;
  try {
    h = readHeader(*db);
  } catch (const StoreError& e) {
    if (e.kind() != StoreError::Kind::ReadOnly) throw;
    // A WAL store in a folder we cannot write: no -shm file can be made.
    db = std::make_unique<Database>(file, SQLITE_OPEN_READONLY, immutableUri(file));
    h = readHeader(*db);
  }
  const bool empty = checkOurs(*db, h);
  if (empty) return nullptr;
  if (h.version < kSchemaVersion)
    throw StoreError(StoreError::Kind::ReadOnly,
                     "store " + file.string() + " has the older schema version " +
                         std::to_string(h.version) +
                         "; any command that writes to it brings it up to date");
  db->exec("PRAGMA foreign_keys = ON");
  return std::make_unique<Store>(std::move(db));
}

// The whole file, as it is before the migration, beside it.
void backUp(Database& db, int version) {
  const auto to = backupPath(db.file(), version);
  std::error_code ec;
  std::filesystem::remove(to, ec);
  // VACUUM INTO writes a consistent copy, WAL pages included.
  Statement s(db, "VACUUM INTO ?");
  s.bind(1, std::string_view(to.string()));
  s.run();
}

std::unique_ptr<Store> openForWriting(const std::filesystem::path& file) {
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec)
      throw StoreError(StoreError::Kind::ReadOnly, "cannot make the folder of the store " +
                                                       file.string() + ": " + ec.message());
  }
  // SQLite opens a file it may not write for reading without a word, and a
  // store in WAL mode needs its folder for its -wal and -shm files: either
  // one read-only makes a store that cannot be written, said before
  // anything is tried, whatever files an earlier writer left beside it.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  if ((std::filesystem::exists(file) && ::access(file.c_str(), W_OK) != 0) ||
      ::access(folder.c_str(), W_OK) != 0)
    throw StoreError(
        StoreError::Kind::ReadOnly,
        "store " + file.string() + " cannot be written (the file or its folder is read-only)");
  auto db = std::make_unique<Database>(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  const Header h = readHeader(*db);
  checkOurs(*db, h);
  if (sqlite3_db_readonly(db->handle(), "main") == 1)
    throw StoreError(StoreError::Kind::ReadOnly,
                     "store " + file.string() + " cannot be written (it is read-only)");
  db->exec("PRAGMA journal_mode = WAL");
  // FULL: a commit is on the disk before the action is reported done.
  db->exec("PRAGMA synchronous = FULL");
  db->exec("PRAGMA foreign_keys = ON");
  if (h.version < kSchemaVersion) {
    if (h.version > 0) backUp(*db, static_cast<int>(h.version));
    migrate(*db, static_cast<int>(h.version), kSchemaVersion);
  }
  return std::make_unique<Store>(std::move(db));
}

}  // namespace

std::filesystem::path defaultStorePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
  }
  return base / "bestiaron" / "bestiaron.db";
}

std::filesystem::path backupPath(const std::filesystem::path& file, int version) {
  return file.string() + ".v" + std::to_string(version) + ".bak";
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& file, Access access) {
  // A write past the file-size limit (the -shm file of a reader too) then
  // fails with EFBIG, reported as a full disk, instead of ending the
  // program half way.
  std::signal(SIGXFSZ, SIG_IGN);
  if (access == Access::Write) return openForWriting(file);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  return openForReading(file);
}

}  // namespace bestiaron::store
