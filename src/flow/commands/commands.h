// The commands of the bestiaron executable, each with the options it takes.
// command_line.cpp reads them from the command line (the one place that
// knows CLI11); each run function returns the exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "flow/session/exit_status.h"

namespace bestiaron {

// --chaos: whether individuals get their chaos roll.
enum class ChaosRoll { On, Off };
// --format of list, find, tables and stats.
enum class ReportFormat { Text, Json };
// --format of roll.
enum class RollFormat { Sheet, Json, Table, Markdown, Csv, Html };

// No command: the interactive generator.
struct InteractiveOptions {
  std::filesystem::path dataDir;
  std::optional<std::uint32_t> seed;
  std::string colour = "auto";
  std::filesystem::path saveDir;
  ChaosRoll chaos = ChaosRoll::On;
};
// Its messages (a terminal that cannot show the screen) go to `err`.
int runInteractive(const InteractiveOptions& options, std::ostream& err);

// Every creature of the three files whose name holds a text.
struct FindOptions {
  std::string text;  // UTF-8
  std::filesystem::path dataDir;
  ReportFormat format = ReportFormat::Text;
};
int runFind(const FindOptions& options, std::ostream& out, std::ostream& err);

struct ListOptions {
  int category = 0;
  std::filesystem::path dataDir;
  ReportFormat format = ReportFormat::Text;
};
int runList(const ListOptions& options, std::ostream& out);

struct CheckOptions {
  std::vector<std::string> files;
  std::filesystem::path dataDir;
};
int runCheck(const CheckOptions& options, std::ostream& out);

// The built-in tables a creature file's author needs: body types, skills and
// categories (with the damage-bonus and strike-rank steps), chaos features.
struct TablesOptions {
  std::string section = "all";  // bodies, skills, chaos or all
  ReportFormat format = ReportFormat::Text;
};
int runTables(const TablesOptions& options, std::ostream& out);

// A UTF-8 source into a creature file (encode), a creature file into its
// source (decode); never over an existing file unless `force`.
struct ConvertOptions {
  std::filesystem::path from;
  std::filesystem::path to;
  bool force = false;
};
int runEncode(const ConvertOptions& options, std::ostream& out, std::ostream& err);
int runDecode(const ConvertOptions& options, std::ostream& out, std::ostream& err);

// The UTF-8 source of a creature to fill in, for a body type: notes on
// every key, the body's locations, example weapons and skills; encoded as it
// is, it makes a file that loads and checks clean.
struct NewOptions {
  int body = 1;  // 1 to 27
};
std::string newCreatureSource(int body);
int runNew(const NewOptions& options, std::ostream& out);

struct RollOptions {
  // The creatures as given: CATEGORY ID, or references (CATEGORY:ID or a
  // name, each with an optional xCOUNT), rolled in this order.
  std::vector<std::string> creatures;
  std::filesystem::path dataDir;
  std::optional<std::int64_t> seed;  // none: a fresh seed (freshSeed), named on standard error
  // The count of every creature; given (--count), it cannot go with a
  // reference's own xCOUNT.
  std::int64_t count = 1;
  bool countGiven = false;
  std::int64_t skip = 0;
  RollFormat format = RollFormat::Sheet;
  std::optional<std::filesystem::path> png;
  ChaosRoll chaos = ChaosRoll::On;
  std::optional<std::filesystem::path> html;  // the printable page, beside standard output
  bool force = false;                         // --html replaces an existing file
  bool explain = false;  // how each value came about, after each sheet or in each JSON line
};
int runRoll(const RollOptions& options, std::ostream& out, std::ostream& err);

// The web server (bestiaron-serve, beside this executable, which takes the
// process's place).
struct ServeOptions {
  std::string listen = "127.0.0.1:8080";
  std::filesystem::path dataDir;
  std::filesystem::path store;
  bool token = false;
};
int runServe(const ServeOptions& options, std::ostream& err);

// Far beyond what any session draws (a few hundred values a creature), and
// still only seconds of discarding: a mistyped huge number must not keep
// the command busy for hours.
inline constexpr std::int64_t kMaxSkip = 10'000'000'000;

// Runs the command line `args` (the words after the program's name) with
// its standard output on `out` and its messages on `err`, the help texts
// and usage errors included: the exit status. Output that `out` lost is
// told on `err` (finishCommandOutput). Nothing of one run stays for the
// next, so that a process can run many, one after another.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The same with the options of every command built, as a line that names no
// single command has them: runCommandLine builds only the command a line
// names, and must answer every line as this does.
int runCommandLineWithEveryCommand(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err);

// The seed of a command that rolls without --seed: four bytes of the
// operating system's random source (getrandom).
std::uint32_t freshSeed();

// The program's command line, on standard output (StandardOutput) and
// standard error.
int runCommandLine(int argc, char** argv);

}  // namespace bestiaron
