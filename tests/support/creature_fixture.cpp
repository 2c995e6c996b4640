// Creature-file fixtures for the tests and a runner for the executable.
#include "support/creature_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "support/files.h"
#include "text/codec.h"

namespace bestiaron::testing {

namespace {

// Builds creature files from UTF-8 lines and runs an executable with its output captured.
// sampleRecord gives one record as lines, setValues swaps the values under a key, joined strings
// records together, and sjisLines and writeBytes turn the lines into a file. runBestiaron puts the
// executable's path in front of the arguments and hands over to runProgram, which forks, redirects
// the standard streams, waits and reads the output back.
const std::set<std::string_view> kKeys = {
    "nam:", "abi:", "mov:", "typ:", "ap1:", "ap2:", "arm:", "ar2:", "skl:", "sk%:", "dat:"};

}  // namespace

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string sjisLines(const std::vector<std::string>& utf8Lines, std::string_view eol,
                      bool finalEol) {
  std::string out;
  for (std::size_t i = 0; i < utf8Lines.size(); ++i) {
    auto sj = sjis::fromUtf8(utf8Lines[i]);
    if (!sj) throw std::runtime_error("no Shift-JIS for: " + utf8Lines[i]);
    out += *sj;
    // With finalEol false, the size test fails for the last line alone: two lines get one eol
    // between them and none at the end.
    if (finalEol || i + 1 < utf8Lines.size()) out += eol;
  }
  return out;
}

std::vector<std::string> sampleRecord(const std::string& name) {
  return {"nam:",
          name,
          "abi:",
          "1,6,0,1",
          "2,6,1,1",
          "3,6,2,1",
          "4,6,3,1",
          "5,6,4,1",
          "6,6,5,1",
          "7,6,6,1",
          "mov:",
          "3, 6 (飛行)",
          "typ:",
          "1,0",
          "ap1:",
          "7",
          "ap2:",
          "1,2,3,4,5,6,7",
          "arm:",
          "2",
          "ar2:",
          "\"棍棒, 大\",1D6+1,40,25,10,2",
          "噛みつき,1D4,30,-1,-1,-1",
          "skl:",
          "2",
          "sk%:",
          "3,20",
          "31,35",
          "dat:",
          "2",
          "一行目の説明です。",
          "  二行目, 読点も  空白も残る "};
}

void setValues(std::vector<std::string>& record, std::string_view key,
               const std::vector<std::string>& valueLines) {
  auto at = std::find(record.begin(), record.end(), key);
  if (at == record.end()) throw std::runtime_error("no key line " + std::string(key));
  auto first = at + 1;
  auto last = first;
  // The name is taken by position, so one that reads like a key, say "mov:", is still replaced. A
  // line must follow "nam:".
  if (key == "nam:") {
    last = first + 1;
  } else if (key == "dat:") {
    // Call this on a single record: in a joined list the records that follow would be erased too.
    last = record.end();
  } else {
    while (last != record.end() && kKeys.count(*last) == 0) ++last;
  }
  // erase returns the place just below the key line, so the new values land there; an empty
  // valueLines leaves the key bare.
  auto pos = record.erase(first, last);
  record.insert(pos, valueLines.begin(), valueLines.end());
}

std::vector<std::string> joined(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

RunResult runBestiaron(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                       const ResourceLimits& limits) {
  std::vector<std::string> argv = {BESTIARON_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProgram(argv, cwd, limits);
}

RunResult runProgram(std::vector<std::string> argv, const std::filesystem::path& cwd,
                     const ResourceLimits& limits) {
  // Files, unlike pipes, cannot fill up and block the child while the parent sits in waitpid.
  TempDir io;
  const std::string outFile = io.file("stdout").string();
  const std::string errFile = io.file("stderr").string();
  // Filled before the fork because push_back allocates. The pointers lead into argv's own strings,
  // so argv must stay unchanged from here on.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // This comes before execvp, so a relative argv[0] with a "/" is resolved from cwd.
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (!limits.empty()) applyLimits(limits);
    ::execvp(cargv[0], cargv.data());
    ::_exit(127);
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  RunResult r;
  // A death by signal is numbered as a shell does it: SIGKILL, 9, gives 137.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = readFile(outFile);
  r.err = readFile(errFile);
  return r;
}

}  // namespace bestiaron::testing
