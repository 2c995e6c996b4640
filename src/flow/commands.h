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

namespace bestiaron {

// Exit statuses of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;
inline constexpr int kExitUsage = 2;

// No command: the interactive generator.
struct InteractiveOptions {
  std::filesystem::path dataDir;
  std::optional<std::uint32_t> seed;
  std::string colour = "auto";
  std::filesystem::path saveDir;
  bool chaos = true;  // false: no chaos roll (--chaos off)
};
int runInteractive(const InteractiveOptions& options);

// Every creature of the three files whose name holds a text.
struct FindOptions {
  std::string text;  // UTF-8
  std::filesystem::path dataDir;
  std::string format = "text";
};
int runFind(const FindOptions& options, std::ostream& out, std::ostream& err);

struct ListOptions {
  int category = 0;
  std::filesystem::path dataDir;
  std::string format = "text";
};
int runList(const ListOptions& options, std::ostream& out);

struct CheckOptions {
  std::vector<std::string> files;
  std::filesystem::path dataDir;
};
int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

// The built-in tables a creature file's author needs: body types, skills and
// categories (with the damage-bonus and strike-rank steps), chaos features.
struct TablesOptions {
  std::string section = "all";  // bodies, skills, chaos or all
  std::string format = "text";  // text or json
};
int runTables(const TablesOptions& options, std::ostream& out, std::ostream& err);

// A UTF-8 source into a creature file (encode), a creature file into its
// source (decode); never over an existing file unless `force`.
struct ConvertOptions {
  std::filesystem::path from;
  std::filesystem::path to;
  bool force = false;
};
int runEncode(const ConvertOptions& options, std::ostream& out, std::ostream& err);
int runDecode(const ConvertOptions& options, std::ostream& out, std::ostream& err);

struct RollOptions {
  // The creatures as given: CATEGORY ID, or references (CATEGORY:ID or a
  // name, each with an optional xCOUNT), rolled in this order.
  std::vector<std::string> creatures;
  std::filesystem::path dataDir;
  std::optional<std::int64_t> seed;  // none: the time of day
  // The count of every creature; given (--count), it cannot go with a
  // reference's own xCOUNT.
  std::int64_t count = 1;
  bool countGiven = false;
  std::int64_t skip = 0;
  std::string format = "sheet";  // sheet, json, table, markdown, csv or html
  std::optional<std::filesystem::path> png;
  bool chaos = true;                          // false: no chaos roll (--chaos off)
  std::optional<std::filesystem::path> html;  // the printable page, beside standard output
  bool force = false;                         // --html replaces an existing file
  bool explain = false;  // how each value came about, after each sheet or in each JSON line
};
int runRoll(const RollOptions& options, std::ostream& out, std::ostream& err);

// Far beyond what any session draws (a few hundred values a creature), and
// still only seconds of discarding: a mistyped huge number must not keep
// the command busy for hours.
inline constexpr std::int64_t kMaxSkip = 10'000'000'000;

// The seed start-up takes from the time of day: floor(t * 0.5), t in
// seconds since midnight with hundredths.
std::uint32_t timeOfDaySeed();

// Reads the command line and runs the command it names: the exit status.
int runCommandLine(int argc, char** argv);

}  // namespace bestiaron
