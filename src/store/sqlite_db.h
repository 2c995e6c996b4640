// A thin layer over SQLite's C interface: a connection and its prepared
// statements, closed by their destructors, every failure a StoreError that
// names the file. Values are bound by position, never spliced into SQL.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bestiaron::store {

// What went wrong with the store, in a sentence that names its file.
class StoreError : public std::runtime_error {
 public:
  enum class Kind { Other, NotOurs, Newer, Busy, Full, ReadOnly, NameTaken, NotFound };
  StoreError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class Database;

class Statement {
 public:
  Statement(Database& db, std::string_view sql);
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& bind(int at, std::int64_t value);
  Statement& bind(int at, double value);
  Statement& bind(int at, std::string_view text);  // as TEXT
  Statement& bindBlob(int at, std::string_view bytes);
  Statement& bindNull(int at);

  // True while there is a row to read.
  bool step();
  // Runs a statement that returns no rows.
  void run();
  void reset();

  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;  // TEXT or BLOB, as its bytes
  bool isNull(int column) const;

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Database {
 public:
  // Opens `file` with SQLite's `flags` (SQLITE_OPEN_*); `uri` opens a
  // "file:" URI instead (for immutable=1).
  Database(const std::filesystem::path& file, int flags, const std::string& uri = {});
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Runs SQL of our own (no user text in it).
  void exec(const char* sql);
  std::int64_t pragmaInteger(const char* name);
  std::int64_t lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }

  sqlite3* handle() { return db_; }
  const std::filesystem::path& file() const { return file_; }

  // The StoreError of SQLite's result `rc`, saying what was being done.
  [[noreturn]] void fail(int rc, std::string_view doing) const;

 private:
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
};

// BEGIN IMMEDIATE on construction (the write lock at once, so that two
// writers queue at the busy timeout instead of failing half way), ROLLBACK
// unless commit() was called.
class Transaction {
 public:
  explicit Transaction(Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace bestiaron::store
