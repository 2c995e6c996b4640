// Creature files far larger than any real one, and files that are not
// readable, through the real executable: the memory it takes stays bounded
// whatever the size of the file, and every failure is its message.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/creature_file_bytes.h"
#include "library/creature_reader.h"
#include "support/bundled_creatures.h"
#include "support/creature_fixture.h"
#include "support/files.h"
#include "text/codec.h"

namespace bestiaron {
namespace {

using ::testing::HasSubstr;
using testing::sampleRecord;
using testing::setValues;
using testing::sjisLines;

// The sanitizer build keeps shadow memory and a quarantine of freed blocks,
// which a plain build does not; the bound is for the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMaxRssKb = 128 * 1024;
#else
constexpr long kMaxRssKb = 64 * 1024;
#endif

struct Measured {
  int status = -1;
  std::string out, err;
  long maxRssKb = 0;  // peak resident memory of bestiaron
};

// Runs bestiaron with `args`, standard input /dev/null, under /usr/bin/time
// for its peak memory. Not wait4's figure for a child of this process: the
// kernel counts in it the pages the child shared with this process before
// it ran bestiaron.
Measured runMeasured(const std::vector<std::string>& args) {
  testing::TempDir io;
  const std::string outFile = io.file("out").string(), errFile = io.file("err").string();
  const std::string rssFile = io.file("rss").string();
  std::vector<std::string> argv = {"/usr/bin/time", "-f", "%M", "-o", rssFile, BESTIARON_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("posix_spawn failed");
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  Measured m;
  m.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  m.out = testing::readFile(outFile);
  m.err = testing::readFile(errFile);
  // /usr/bin/time writes "Command exited with non-zero status N" first
  // when it did: the figure is the last line.
  std::istringstream rss(testing::readFile(rssFile));
  for (std::string line; std::getline(rss, line);)
    if (!line.empty()) m.maxRssKb = std::stol(line.substr(line.find_last_of(' ') + 1));
  return m;
}

// Bytes that never make a line end or a 1Ah, `n` of them.
std::string junk(std::size_t n, unsigned seed) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    auto b = static_cast<unsigned char>(seed >> 16);
    if (b == '\r' || b == 0x1A) b = 'j';
    s[i] = static_cast<char>(b);
  }
  return s;
}

// A file of many megabytes: 150 records (more than the list holds) with
// junk between them, a name line and a description line of a megabyte
// each, and a stretch of four megabytes without a line end.
std::string hugeFile() {
  constexpr std::size_t kMegabyte = 1024 * 1024;
  std::string bytes;
  bytes.reserve(40 * kMegabyte);
  for (int i = 1; i <= 150; ++i) {
    auto record = sampleRecord("獣" + std::to_string(i));
    if (i == 2) record[1] = std::string(kMegabyte, 'N');
    if (i == 3) setValues(record, "dat:", {"1", std::string(kMegabyte, 'D')});
    bytes += sjisLines(record);
    if (i == 4) bytes += junk(4 * kMegabyte, 7) + "\r\n";
    for (int j = 0; j < 12; ++j) bytes += junk(18000, static_cast<unsigned>(i * 100 + j)) + "\r\n";
  }
  return bytes;
}

TEST(LargeFiles, MemoryStaysBoundedOnAFileOfManyMegabytes) {
  testing::TempDir dir;
  std::size_t size = 0;
  {
    const std::string bytes = hugeFile();
    size = bytes.size();
    testing::writeBytes(dir.file("ZX_1.ZXM"), bytes);
  }
  ASSERT_GT(size, 30u * 1024 * 1024);

  Measured list = runMeasured({"list", "1", "--data-dir", dir.path().string()});
  EXPECT_EQ(list.status, 0) << list.err;
  std::vector<std::string> lines;
  std::istringstream in(list.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 99u);  // the list holds 99
  EXPECT_EQ(lines[0], "1\t獣1");
  EXPECT_EQ(lines[1], "2\t" + std::string(kMaxKeptText, 'N'));
  EXPECT_EQ(lines[98], "99\t獣99");
  EXPECT_LT(list.maxRssKb, kMaxRssKb);

  // check loads every record, the 51 beyond the list's 99 included.
  Measured check = runMeasured({"check", dir.file("ZX_1.ZXM").string()});
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_THAT(check.out, HasSubstr(": more than 99 creatures")) << check.out;
  EXPECT_THAT(check.out, ::testing::Not(HasSubstr("異常")));
  EXPECT_LT(check.maxRssKb, kMaxRssKb);
  RecordProperty("list_max_rss_kb", std::to_string(list.maxRssKb));
  RecordProperty("check_max_rss_kb", std::to_string(check.maxRssKb));
  std::cout << "file " << size / 1024 << " KB: list peak RSS " << list.maxRssKb
            << " KB, check peak RSS " << check.maxRssKb << " KB\n";
}

// A directory, a file whose reading fails and a named pipe where creature
// files should be: each command ends with the message and status 1, at once.
TEST(LargeFiles, WhatIsNotACreatureFileGivesItsMessage) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir.file("ZX_1.ZXM"));
  std::filesystem::create_symlink("/proc/self/mem", dir.file("ZX_2.ZXM"));
  ASSERT_EQ(::mkfifo(dir.file("ZX_3.ZXM").c_str(), 0600), 0);
  const std::string d = dir.path().string();
  const std::string notFound = "ファイルが見つかりません(ERR=53)";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"list", "1", "--data-dir", d},
       d + "/ZX_1.ZXM: " + notFound + " (a directory, not a file)\n"},
      {{"list", "2", "--data-dir", d}, d + "/ZX_2.ZXM:1: " + notFound + " (Input/output error)\n"},
      {{"list", "3", "--data-dir", d}, d + "/ZX_3.ZXM: " + notFound + " (not a regular file)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    Measured r = runMeasured(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  Measured r = runMeasured({"check", "--data-dir", d});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("ZX_1.ZXM: " + notFound));
  EXPECT_THAT(r.out, HasSubstr("ZX_2.ZXM:1: " + notFound));
  EXPECT_THAT(r.out, HasSubstr("ZX_3.ZXM: " + notFound));
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// One size limit for every reader: a file one byte over it (sparse: it
// takes no room on disk) gets the same refusal from each command, at once.
TEST(LargeFiles, EveryReaderRefusesAFileOverTheOneLimit) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.file("ZX_1.ZXM");
  testing::writeBytes(file, sjisLines(sampleRecord("獣")));
  std::filesystem::resize_file(file, kMaxCreatureFileBytes + 1);
  const std::string d = dir.path().string();
  const std::vector<std::vector<std::string>> commands = {
      {"list", "1", "--data-dir", d},    {"find", "獣", "--data-dir", d},
      {"check", file.string()},          {"roll", "1:1", "--data-dir", d},
      {"stats", "1:1", "--data-dir", d}, {"decode", file.string(), dir.file("out").string()},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    const auto r = testing::runBestiaron(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err + r.out, HasSubstr("larger than 64 MiB, too large for a creature file"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("out")));
}

}  // namespace
}  // namespace bestiaron

namespace bestiaron {
namespace {

// 20,000 references of one creature share its template, its kind's report
// and its plan: memory stays far below what 20,000 copies took (150 MB),
// and every reference is still rolled and numbered in its turn.
TEST(LargeRolls, ManyReferencesOfOneCreatureShareItsTemplate) {
  std::vector<std::string> args = {
      "roll", "--data-dir", testing::bundledDataDir().string(), "--seed", "1", "--format", "table"};
  // AddressSanitizer keeps freed memory in quarantine and a red zone around
  // every block: fewer references there for the same bound.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kReferences = 2000;
#else
  constexpr int kReferences = 20000;
#endif
  for (int k = 0; k < kReferences; ++k) args.push_back("1:1");
  Measured r = runMeasured(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.maxRssKb, kMaxRssKb);
  // A heading for each reference, as for different creatures.
  std::size_t headings = 0;
  for (std::size_t at = 0; (at = r.out.find("(1:1) 1体", at)) != std::string::npos; ++at)
    ++headings;
  EXPECT_EQ(headings, static_cast<std::size_t>(kReferences));
  std::cout << kReferences << " references: peak RSS " << r.maxRssKb << " KB\n";
}

}  // namespace
}  // namespace bestiaron
