// Creature files as hand-written files come: cut short, holding stray and
// NUL bytes, megabytes long, changed under the program between the scan and
// the load, or not a readable file at all. Each must give a creature or its
// error, and nothing else.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "library/builtin_tables.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_reader.h"
#include "support/creature_fixture.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::joined;
using testing::sampleRecord;
using testing::setValues;
using testing::sjisLines;
using Kind = CreatureFileError::Kind;

const std::array<std::string_view, 11> kKeys = {
    "nam:", "abi:", "mov:", "typ:", "ap1:", "ap2:", "arm:", "ar2:", "skl:", "sk%:", "dat:"};

// A proper, non-empty beginning of a key line: what a cut inside one leaves.
bool isCutKey(std::string_view line) {
  if (line.empty() || line.size() >= 4) return false;
  return std::any_of(kKeys.begin(), kKeys.end(),
                     [&](std::string_view k) { return k.substr(0, line.size()) == line; });
}

bool sameExceptLastNote(const CreatureTemplate& a, const CreatureTemplate& b) {
  CreatureTemplate x = a, y = b;
  x.noteLine[1] = y.noteLine[1] = "";
  auto same = [](const CreatureTemplate& p, const CreatureTemplate& q) {
    if (p.abilityDice != q.abilityDice || p.moveText != q.moveText || p.bodyType != q.bodyType ||
        p.locationCount != q.locationCount || p.locationArmour != q.locationArmour ||
        p.weaponCount != q.weaponCount || p.skillCount != q.skillCount ||
        p.noteCount != q.noteCount || p.noteLine != q.noteLine)
      return false;
    for (int i = 0; i < kMaxWeapons; ++i) {
      const WeaponRow &v = p.weapons[i], &w = q.weapons[i];
      if (v.weaponName != w.weaponName || v.weaponDamage != w.weaponDamage ||
          v.weaponAttack != w.weaponAttack || v.weaponParry != w.weaponParry ||
          v.weaponArmour != w.weaponArmour || v.weaponStrikeRank != w.weaponStrikeRank)
        return false;
    }
    for (int i = 0; i < kMaxSkills; ++i)
      if (p.skills[i].skillNumber != q.skills[i].skillNumber ||
          p.skills[i].skillPercent != q.skills[i].skillPercent)
        return false;
    return true;
  };
  return same(x, y);
}

class BadInputTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_.file("ZX_1.ZXM"); }
  CreatureIndex scan(const std::string& bytes) {
    testing::writeBytes(file(), bytes);
    return scanCreatureHeaders(source_);
  }
  // Loads creature `which` of a list scanned before; the error, if any.
  std::optional<CreatureFileError> loadFailure(const CreatureIndex& list, int which,
                                               CreatureTemplate& t) {
    try {
      loadCreatureTemplate(source_, list, which, tables_, t);
    } catch (const CreatureFileError& e) {
      return e;
    }
    return std::nullopt;
  }

  testing::TempDir dir_;
  CreatureFileBytes source_{file()};
  BuiltInTables tables_ = loadBuiltInTables();
};

// Every prefix of a file holding one record, with either line end: the scan
// and the load give the whole creature (its last description line cut
// short), "the file ends inside a record", or, where the cut falls inside a
// key line, a damaged record. Never anything else.
TEST_F(BadInputTest, EveryPrefixOfARecordLoadsOrGivesItsError) {
  for (std::string eol : {"\r\n", "\r"}) {
    SCOPED_TRACE(eol.size() == 2 ? "CR LF" : "CR");
    const std::string full = sjisLines(joined({{"メモ"}, sampleRecord("見本")}), eol, false);
    const std::size_t nameStart = full.find("nam:" + eol) + 4 + eol.size();
    const std::size_t lastNote = full.rfind(eol) + eol.size();
    CreatureTemplate whole;
    loadCreatureTemplate(source_, scan(full), 1, tables_, whole);

    int loaded = 0, ended = 0, damaged = 0;
    for (std::size_t n = 0; n <= full.size(); ++n) {
      SCOPED_TRACE("prefix of " + std::to_string(n) + " bytes");
      const std::string prefix = full.substr(0, n);
      const std::string lastLine = prefix.substr(prefix.find_last_of("\r\n") + 1);
      CreatureIndex list;
      try {
        list = scan(prefix);
      } catch (const CreatureFileError& e) {
        // Only "nam:" with nothing after its line: the name line is missing.
        EXPECT_EQ(e.kind(), Kind::EndOfFile);
        EXPECT_GE(n, nameStart - eol.size() - 0);
        EXPECT_LE(n, nameStart);
        ++ended;
        continue;
      }
      if (list.count() == 0) {
        EXPECT_LT(n, nameStart);
        continue;
      }
      ASSERT_EQ(list.count(), 1);
      CreatureTemplate t;
      auto e = loadFailure(list, 1, t);
      if (!e) {
        EXPECT_GT(n, lastNote);
        EXPECT_TRUE(sameExceptLastNote(t, whole));
        EXPECT_EQ(t.noteLine[1], whole.noteLine[1].substr(0, t.noteLine[1].size()));
        ++loaded;
      } else if (e->kind() == Kind::Damaged) {
        EXPECT_TRUE(isCutKey(lastLine)) << e->detail();
        ++damaged;
      } else {
        EXPECT_EQ(e->kind(), Kind::EndOfFile) << e->detail();
        EXPECT_LE(n, lastNote);
        ++ended;
      }
    }
    EXPECT_EQ(loaded, static_cast<int>(full.size() - lastNote));
    EXPECT_GT(damaged, 0);
    EXPECT_GT(ended, 0);
  }
}

// The file changes between the scan and the load of one of its records.
TEST_F(BadInputTest, AFileChangedAfterTheScan) {
  const std::string a = sjisLines(sampleRecord("一"));
  const std::string b = sjisLines(sampleRecord("二"));
  const std::string c = sjisLines(sampleRecord("三"));
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // the file's new bytes; none: removed
    int which;
    std::optional<Kind> expected;  // none: it loads
  };
  const Case cases[] = {
      {"emptied", "", 2, Kind::EndOfFile},
      {"cut after the first record", a, 1, std::nullopt},
      {"cut after the first record, the second loaded", a, 2, Kind::EndOfFile},
      {"cut inside the second record", a + b.substr(0, b.size() / 2), 2, Kind::EndOfFile},
      {"the same record in its place", a + b + c, 2, std::nullopt},
      {"ten bytes gone from the first record: the second's offset lands inside its values",
       a.substr(10) + b + c, 2, Kind::Damaged},
      {"removed", std::nullopt, 3, Kind::NotFound},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CreatureIndex list = scan(a + b + c);
    ASSERT_EQ(list.count(), 3);
    if (k.bytes)
      testing::writeBytes(file(), *k.bytes);
    else
      std::filesystem::remove(file());
    CreatureTemplate t;
    auto e = loadFailure(list, k.which, t);
    if (!k.expected) {
      EXPECT_FALSE(e) << e->detail();
    } else {
      ASSERT_TRUE(e);
      EXPECT_EQ(e->kind(), *k.expected) << e->detail();
    }
  }
  // Replaced by a directory.
  CreatureIndex list = scan(a + b);
  std::filesystem::remove(file());
  std::filesystem::create_directory(file());
  CreatureTemplate t;
  auto e = loadFailure(list, 2, t);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), Kind::Unreadable);
}

// NUL bytes are ordinary bytes of a line: they neither end a text nor hide
// the key lines and records after them.
TEST_F(BadInputTest, NulBytes) {
  const std::string nul(1, '\0');
  auto record = sampleRecord("x");
  setValues(record, "nam:", {"名" + nul + "前"});
  setValues(record, "mov:", {"3" + nul + "4, 6"});
  setValues(record, "dat:", {"1", nul + "説明" + nul});
  std::string bytes = sjisLines(joined({{nul, "nam" + nul}, record, sampleRecord("後")}));
  CreatureIndex list = scan(bytes);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.creatureName(1), sjis::lit("名") + nul + sjis::lit("前"));
  EXPECT_EQ(list.creatureName(2), sjis::lit("後"));
  CreatureTemplate t;
  loadCreatureTemplate(source_, list, 1, tables_, t);
  EXPECT_EQ(t.moveText[0], "3" + nul + "4");
  EXPECT_EQ(t.noteLine[0], nul + sjis::lit("説明") + nul);
  loadCreatureTemplate(source_, list, 2, tables_, t);

  // In a number it ends the number's text: "7\0" reads as 7.
  record = sampleRecord("x");
  setValues(record, "ap1:", {"7" + nul});
  loadCreatureTemplate(source_, scan(sjisLines(record)), 1, tables_, t);
  EXPECT_EQ(t.locationCount, 7);
  // A key line with a NUL after it is not the key line.
  record = sampleRecord("x");
  std::replace(record.begin(), record.end(), std::string("typ:"), "typ:" + nul);
  auto e = loadFailure(scan(sjisLines(record)), 1, t);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), Kind::Damaged);
  EXPECT_THAT(e->detail(), HasSubstr("\"typ:\\x00\""));
}

// Stray Shift-JIS bytes are kept as they are: a lead byte at the end of a
// name or a line, a lead byte before a byte that cannot follow it, 80h, A0h
// and FDh to FFh. The records after them are found and loaded.
TEST_F(BadInputTest, InvalidShiftJisIsKeptByteForByte) {
  const std::vector<std::string> bad = {
      sjis::lit("名") + "\x82", "\x82", "\x81 a", "\x80", "\xA0", "\xFD\xFE\xFF", "\xE0\x7F"};
  std::string bytes;
  for (const std::string& name : bad) {
    auto record = sampleRecord("@@");
    setValues(record, "dat:", {"1", "@@"});
    std::string r = sjisLines(record);
    for (std::size_t at; (at = r.find("@@")) != std::string::npos;) r.replace(at, 2, name);
    bytes += r;
  }
  CreatureIndex list = scan(bytes);
  ASSERT_EQ(list.count(), static_cast<int>(bad.size()));
  for (int i = 0; i < list.count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.creatureName(i + 1), bad[static_cast<std::size_t>(i)]);
    CreatureTemplate t;
    loadCreatureTemplate(source_, list, i + 1, tables_, t);
    EXPECT_EQ(t.noteLine[0], bad[static_cast<std::size_t>(i)]);
  }
}

// What cannot be read where a creature file should be: a file without read
// permission (seen by a process that is not root, for root reads anything),
// and a file whose reading fails with an I/O error (/proc/self/mem is a
// regular file of size 0 whose first page is never mapped: read gives EIO).
TEST_F(BadInputTest, UnreadableFiles) {
  testing::writeBytes(file(), sjisLines(sampleRecord("x")));
  ASSERT_EQ(::chmod(file().c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // nobody, in a child of its own: the test process keeps its rights.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
    try {
      CreatureIndex list = scanCreatureHeaders(source_);
    } catch (const CreatureFileError& e) {
      ::_exit(e.kind() == Kind::Unreadable && e.detail() == "Permission denied" ? 0 : 91);
    } catch (...) {
      ::_exit(92);
    }
    ::_exit(93);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::filesystem::remove(file());
  std::filesystem::create_symlink("/proc/self/mem", file());
  CreatureIndex list;
  try {
    list = scanCreatureHeaders(source_);
    FAIL() << "no error";
  } catch (const CreatureFileError& e) {
    EXPECT_EQ(e.kind(), Kind::Unreadable);
    EXPECT_EQ(e.detail(), std::strerror(EIO));
  }
}

}  // namespace
}  // namespace bestiaron
