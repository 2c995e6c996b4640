// What the store's fuzz targets share: a folder of their own for the store
// and the documents, on a memory file system where there is one (so that
// SQLite's syncs cost nothing), removed when the process ends; the command
// line run on strings; and the consistency checks of a store file.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flow/commands/commands.h"
#include "text/utf8.h"

namespace bestiaron::fuzz {

class FuzzDir {
 public:
  FuzzDir() {
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/bestiaron-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~FuzzDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The store file and the files SQLite keeps beside it, gone.
inline void removeStore(const std::string& db) {
  std::error_code ec;
  for (const char* end : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(db + end, ec);
}

inline void writeFile(const std::string& file, const std::string& bytes) {
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f.flush()) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::abort();
  }
}

inline std::string readFile(const std::string& file) {
  std::ifstream f(file, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Run {
  int status = 0;
  std::string out, err;
};

inline Run run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Run r;
  r.status = runCommandLine(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

[[noreturn]] inline void fault(const std::string& what, const Run& r) {
  std::fprintf(stderr, "FAULT: %s\nstatus %d\n--- out\n%s\n--- err\n%s\n", what.c_str(), r.status,
               r.out.c_str(), r.err.c_str());
  std::abort();
}

// Whether `text` holds a control character that is not a tab, line end or
// form feed: a byte a terminal could take for the start of an escape.
inline bool holdsControl(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || b == 0x7F) return true;
  }
  return false;
}

// Whether `text` is UTF-8 of printable characters, line ends and tabs only.
inline bool printable(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const long cp = utf8::decode(text, i);
    if (cp < 0 || (cp < 0x20 && cp != '\n' && cp != '\t') || cp == 0x7F ||
        (cp >= 0x80 && cp < 0xA0))
      return false;
  }
  return true;
}

// PRAGMA integrity_check and foreign_key_check of `db` (when it exists):
// "ok" and nothing.
inline void checkIntegrity(const std::string& db) {
  if (!std::filesystem::exists(db)) return;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "FAULT: cannot open the store %s\n", db.c_str());
    std::abort();
  }
  const auto answer = [&](const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) return std::string("(error)");
    while (sqlite3_step(s) == SQLITE_ROW) {
      const auto* t = sqlite3_column_text(s, 0);
      text += t != nullptr ? reinterpret_cast<const char*>(t) : "NULL";
      text += ';';
    }
    sqlite3_finalize(s);
    return text;
  };
  const std::string integrity = answer("PRAGMA integrity_check");
  const std::string keys = answer("PRAGMA foreign_key_check");
  sqlite3_close(h);
  if (integrity != "ok;" || !keys.empty()) {
    std::fprintf(stderr, "FAULT: store %s: integrity %s foreign keys %s\n", db.c_str(),
                 integrity.c_str(), keys.c_str());
    std::abort();
  }
}

}  // namespace bestiaron::fuzz
