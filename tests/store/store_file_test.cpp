// The store's file: created with its folder, migrated from every earlier
// schema (the empty file included) after a backup, refused and left as it
// is when it is not ours, read as an unprivileged user when it cannot be
// written, and left as it was when the disk is full.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "store/store.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::readFile;
using testing::runBestiaron;
using testing::runProgram;
using testing::TempDir;
using testing::writeBytes;

const std::string kData = std::string(BESTIARON_SOURCE_DIR) + "/data";

// A database of schema `version` made by the migrations themselves, with
// nothing kept.
void makeStoreOfVersion(const std::filesystem::path& file, int version) {
  // The flags let this create the file when it is absent, and the migrations then run from 0 up to
  // the version asked for, so an old schema here is just what those steps produce.
  store::Database db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  store::migrate(db, 0, version);
}

// Read-only and without the create flag, so asking for the version can neither change the file nor
// make a missing one.
std::int64_t userVersion(const std::filesystem::path& file) {
  store::Database db(file, SQLITE_OPEN_READONLY);
  return db.pragmaInteger("user_version");
}

TEST(StoreFile, MigratesFromEveryEarlierVersionAfterABackup) {
  // The loop stops short of kSchemaVersion, since a file already at that version has nothing to
  // migrate.
  for (int version = 0; version < store::kSchemaVersion; ++version) {
    TempDir dir;
    const auto file = dir.file("s.db");
    if (version == 0)
      writeBytes(file, "");  // an empty file is an empty database: version 0
    else
      makeStoreOfVersion(file, version);
    const std::string before = readFile(file);
    auto opened = store::Store::open(file, store::Store::Access::Write);
    EXPECT_TRUE(opened->encounters().empty()) << version;
    // The store is let go before the file and its backup are opened again below through separate
    // connections.
    opened.reset();
    EXPECT_EQ(userVersion(file), store::kSchemaVersion) << version;
    // The backup's name depends on the version the file had before opening, so it is worked out
    // from the loop's version and not from the migrated file.
    const auto backup = store::backupPath(file, version);
    if (version > 0) {
      ASSERT_TRUE(std::filesystem::exists(backup)) << version;
      // The copy must still carry the old version; a copy taken after the migration would show the
      // new one and be useless for going back.
      EXPECT_EQ(userVersion(backup), version);
    } else {
      // An empty file holds nothing to lose, so version 0 is migrated without leaving a backup.
      EXPECT_FALSE(std::filesystem::exists(backup));
    }
  }
}

TEST(StoreFile, CreatedWithItsFolderOnFirstKeepAndNotByReading) {
  TempDir dir;
  const auto file = dir.path() / "a" / "b" / "s.db";
  // Listing a store that does not exist counts as listing an empty one: status 0 and no output.
  const auto listed = runBestiaron({"encounters", "--store", file.string()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "");
  // The check is on the folder, not just the file, so a reading command that only prepared the
  // path would fail here too.
  EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
  const auto kept = runBestiaron(
      {"keep", "e", "1:1", "--seed", "1", "--store", file.string(), "--data-dir", kData});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(StoreFile, DefaultsToXdgDataHomeThenHome) {
  TempDir dir;
  // Runs keep without --store, so the default path decides. BESTIARON_STORE is removed so that a
  // value in the tester's own environment cannot take over, and HOME points into the temporary
  // folder so that the real home is not written to.
  const auto run = [&](const std::string& env) {
    return runProgram({"env", "-u", "BESTIARON_STORE", env, "HOME=" + dir.path().string(),
                       BESTIARON_EXE, "keep", "e", "1:1", "--seed", "1", "--data-dir", kData});
  };
  EXPECT_EQ(run("XDG_DATA_HOME=" + dir.file("xdg").string()).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "xdg" / "bestiaron" / "bestiaron.db"));
  // A variable that is set but empty counts as not set, so the path falls back to .local/share
  // under HOME.
  EXPECT_EQ(run("XDG_DATA_HOME=").status, 0);
  EXPECT_TRUE(
      std::filesystem::exists(dir.path() / ".local" / "share" / "bestiaron" / "bestiaron.db"));
}

TEST(StoreFile, AFileThatIsNotOursIsRefusedByNameAndLeftAsItIs) {
  TempDir dir;
  // Another program's SQLite database.
  {
    // The inner block closes this connection before the commands below meet the file.
    store::Database other(dir.file("other.db"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    other.exec("CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('mine')");
  }
  // Ours, of a newer schema.
  makeStoreOfVersion(dir.file("newer.db"), store::kSchemaVersion);
  {
    store::Database db(dir.file("newer.db"), SQLITE_OPEN_READWRITE);
    // Only the number is raised, by one; the tables stay those of the current schema, so the
    // refusal has to come from user_version.
    db.exec(("PRAGMA user_version = " + std::to_string(store::kSchemaVersion + 1)).c_str());
  }
  // Ours, cut short.
  ASSERT_EQ(runBestiaron({"keep", "e", "1:1", "--seed", "1", "--store", dir.file("cut.db").string(),
                          "--data-dir", kData})
                .status,
            0);
  const std::string whole = readFile(dir.file("cut.db"));
  // Half of more than 8192 bytes is still over 4096, so SQLite's 100-byte header survives the cut
  // and the file is taken for a damaged database, not for something else.
  ASSERT_GT(whole.size(), 8192u);
  writeBytes(dir.file("cut.db"), whole.substr(0, whole.size() / 2));
  writeBytes(dir.file("text.db"), "shopping list\neggs\n");

  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c :
       {Case{"other.db", "another SQLite database"}, Case{"newer.db", "newer than this program"},
        Case{"cut.db", "damaged"}, Case{"text.db", "not an SQLite database"}}) {
    const auto file = dir.file(c.file).string();
    const std::string before = readFile(file);
    // One command that keeps, two that only read and one that tracks: reading has to refuse a
    // foreign file just as writing does.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"keep", "e2", "1:1", "--seed", "1", "--data-dir", kData},
          {"encounters"},
          {"show", "e"},
          {"track", "e", "round"}}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--store", file});
      const auto r = runBestiaron(args);
      EXPECT_EQ(r.status, 1) << c.file << " " << command[0];
      EXPECT_THAT(r.err, HasSubstr(file)) << command[0];
      EXPECT_THAT(r.err, HasSubstr(c.says)) << command[0];
      EXPECT_EQ(r.out, "");
    }
    // Compared byte for byte after all four commands, so even a changed header would show.
    EXPECT_EQ(readFile(file), before) << c.file;
    // A leftover -wal file would mean that a command had begun to use the database before refusing
    // it.
    EXPECT_FALSE(std::filesystem::exists(file + "-wal")) << c.file;
  }
}

// Runs the program as the user nobody, who may not write what root made.
testing::RunResult asNobody(std::vector<std::string> args) {
  std::vector<std::string> argv = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                   BESTIARON_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv);
}

TEST(StoreFile, AStoreThatCannotBeWrittenIsStillListedAndShown) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as nobody";
  // A trial run with a harmless command tells a system where the switch of user fails from a
  // failure of the program itself.
  if (runProgram({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "true"})
          .status != 0)
    GTEST_SKIP() << "setpriv cannot switch to the user nobody here";
  // The folder is opened to others just below, because nobody has to pass through it to reach the
  // store.
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const auto folder = dir.path() / "store";
  const auto file = folder / "s.db";
  ASSERT_EQ(runBestiaron({"keep", "e", "1:1", "--seed", "3", "--format", "table", "--store",
                          file.string(), "--data-dir", kData})
                .status,
            0);
  // What root sees while the store is still writable is the measure for what nobody is shown
  // later.
  const std::string table =
      runBestiaron({"show", "e", "--format", "table", "--store", file.string()}).out;
  ::chmod(folder.c_str(), 0755);  // a folder nobody may not write, a file root only may
  ::chmod(file.c_str(), 0644);
  const std::string before = readFile(file);
  // The first round has the folder at 0755. The chmod at the end of the body gives the second
  // round 0777, where nobody could create files beside the store but still not write the store
  // itself.
  for (int round = 0; round < 2; ++round) {
    const auto listed = asNobody({"encounters", "--store", file.string()});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_THAT(listed.out, HasSubstr("e\t"));
    const auto shown = asNobody({"show", "e", "--format", "table", "--store", file.string()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, table);
    // Reading works without write access, but an action that has to be recorded must fail and name
    // the file.
    const auto tracked = asNobody({"track", "e", "round", "--store", file.string()});
    EXPECT_EQ(tracked.status, 1);
    EXPECT_THAT(tracked.err, HasSubstr(file.string()));
    // Then with a folder anyone may write, the file alone read-only.
    ::chmod(folder.c_str(), 0777);
  }
  EXPECT_EQ(readFile(file), before);
}

TEST(StoreFile, AFullDiskFailsTheActionAndKeepsTheStoreAsItWas) {
  TempDir dir;
  const auto file = dir.file("s.db").string();
  ASSERT_EQ(runBestiaron({"keep", "e", "1:1", "--seed", "3", "--store", file, "--data-dir", kData})
                .status,
            0);
  // The export is compared at the end, so what has to survive is the kept content, not the exact
  // bytes of the files.
  const std::string before = runBestiaron({"export", "e", "--store", file}).out;
  // Room for the messages, not for 200 individuals' lines in the WAL file;
  // then not even for the -shm file of the WAL.
  const testing::ResourceLimits noRoom = {{RLIMIT_FSIZE, 100 * 1024}};
  // RLIMIT_FSIZE caps the size of a file the process may write, here at 102,400 bytes, which
  // stands in for a full disk without filling one.
  const auto kept = runBestiaron(
      {"keep", "big", "1:1", "--count", "200", "--seed", "3", "--store", file, "--data-dir", kData},
      {}, noRoom);
  EXPECT_THAT(kept.err, HasSubstr("no room left"));
  EXPECT_EQ(kept.status, 1);
  EXPECT_THAT(kept.err, HasSubstr(file));
  EXPECT_EQ(kept.out, "");
  // At 16,384 bytes not even the WAL's shared-memory file fits, as SQLite makes it in blocks of
  // 32,768, so this failure comes earlier than the one above.
  const auto hit = runBestiaron({"track", "e", "hit", "1", "1", "3", "--store", file}, {},
                                {{RLIMIT_FSIZE, 16 * 1024}});
  EXPECT_EQ(hit.status, 1);
  EXPECT_THAT(hit.err, HasSubstr(file));
  // Both commands run without the limit again: the old encounter is unchanged and no part of "big"
  // was left behind.
  EXPECT_EQ(runBestiaron({"export", "e", "--store", file}).out, before);
  EXPECT_EQ(runBestiaron({"encounters", "--store", file}).out.find("big"), std::string::npos);
  // The sqlite3 shell judges the file independently of the program's own reading code.
  const auto check = runProgram({"sqlite3", file, "PRAGMA integrity_check"});
  EXPECT_EQ(check.out, "ok\n");
}

}  // namespace
}  // namespace bestiaron
