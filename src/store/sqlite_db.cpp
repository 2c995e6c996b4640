// The SQLite connection and statements.
#include "store/sqlite_db.h"

#include <cerrno>

namespace bestiaron::store {

namespace {

// The low byte of a result is SQLite's primary code and the bits above it refine it, so masking
// lets one case take a whole family: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xFF is 5,
// SQLITE_BUSY.
StoreError::Kind kindOf(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return StoreError::Kind::NotOurs;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return StoreError::Kind::Busy;
    case SQLITE_FULL:
      return StoreError::Kind::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return StoreError::Kind::ReadOnly;
    default:
      return StoreError::Kind::Other;
  }
}

}  // namespace

Database::Database(const std::filesystem::path& file, int flags, const std::string& uri)
    : file_(file) {
  const std::string name = uri.empty() ? file.string() : uri;
  const int rc =
      sqlite3_open_v2(name.c_str(), &db_, flags | (uri.empty() ? 0 : SQLITE_OPEN_URI), nullptr);
  // SQLite usually hands back a connection even when opening fails, and the reason is read from it
  // before it is closed. It has to be closed here, because a constructor that throws never gets
  // its destructor run.
  if (rc != SQLITE_OK) {
    const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError(kindOf(rc), "cannot open the store " + file.string() + ": " + why);
  }
  // fail() compares against extended codes such as SQLITE_IOERR_WRITE, which SQLite returns only
  // once this is switched on.
  sqlite3_extended_result_codes(db_, 1);
  // Two front ends on one store wait for each other's short transactions
  // instead of failing at once.
  sqlite3_busy_timeout(db_, 10000);
}

Database::~Database() { sqlite3_close(db_); }

void Database::fail(int rc, std::string_view doing) const {
  std::string why = sqlite3_errstr(rc);
  // The connection's own message says more than the general text for the code, but it belongs to
  // the latest call, so it is used only while that call's code is still rc.
  if (db_ != nullptr && sqlite3_errcode(db_) == rc) why = sqlite3_errmsg(db_);
  // SQLite finds a store it may not write as soon as it prepares a
  // statement, which may be one that only reads.
  if ((rc & 0xFF) == SQLITE_READONLY)
    doing = "cannot be written (the file or its folder is read-only)";
  std::string message = "store " + file_.string() + ": " + std::string(doing) + ": " + why;
  const int system = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
  // A write that failed is most often a disk without room; SQLite does not
  // always keep the errno of it.
  const bool noRoom = (rc & 0xFF) == SQLITE_FULL || system == ENOSPC || system == EFBIG ||
                      rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_SHMSIZE ||
                      rc == SQLITE_IOERR_TRUNCATE;
  // Tested ahead of kindOf, which would file a failed write or truncate under Other because their
  // primary code is SQLITE_IOERR.
  if (noRoom) {
    message += " (no room left on the disk, or the file-size limit reached); nothing was changed";
    throw StoreError(StoreError::Kind::Full, message);
  }
  throw StoreError(kindOf(rc), message);
}

// Runs every statement in the string, which is how migrate creates all the tables with one call.
void Database::exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) fail(rc, "cannot write");
}

std::int64_t Database::pragmaInteger(const char* name) {
  Statement s(*this, std::string("PRAGMA ") + name);
  return s.step() ? s.integer(0) : 0;
}

Statement::Statement(Database& db, std::string_view sql) : db_(db) {
  const int rc =
      sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) db.fail(rc, "cannot read");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int at, std::int64_t value) {
  sqlite3_bind_int64(stmt_, at, value);
  return *this;
}
Statement& Statement::bind(int at, double value) {
  sqlite3_bind_double(stmt_, at, value);
  return *this;
}
Statement& Statement::bind(int at, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a caller may bind a temporary
  // string that is gone before step().
  sqlite3_bind_text64(stmt_, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}
Statement& Statement::bindBlob(int at, std::string_view bytes) {
  sqlite3_bind_blob64(stmt_, at, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  return *this;
}
Statement& Statement::bindNull(int at) {
  sqlite3_bind_null(stmt_, at);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // No return follows because fail() always throws.
  db_.fail(rc, sqlite3_stmt_readonly(stmt_) ? "cannot read" : "cannot write");
}

void Statement::run() {
  while (step()) {
  }
}

// sqlite3_reset keeps the bound values, so they are cleared as well: a parameter not bound again
// is NULL, not left over from the previous row.
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
std::string Statement::text(int column) const {
  // Asked for as a blob, the bytes come back unconverted, zeros included. The pointer is null for
  // NULL and for an empty blob, and both become an empty string.
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  return p == nullptr ? std::string() : std::string(p, static_cast<std::size_t>(n));
}
bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // Calls SQLite directly because Database::exec throws, and this may run while another exception
  // is unwinding.
  if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace bestiaron::store
