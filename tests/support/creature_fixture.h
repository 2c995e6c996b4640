// Small Shift-JIS creature files written by the tests themselves, and a way
// to run the real bestiaron executable on them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/resource_limits.h"
#include "support/temp_dir.h"

namespace bestiaron::testing {

// Writes the bytes unchanged.
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// The UTF-8 lines in Shift-JIS, each followed by `eol` (the last one too
// unless `finalEol` is false).
std::string sjisLines(const std::vector<std::string>& utf8Lines, std::string_view eol = "\r\n",
                      bool finalEol = true);

// A complete record that loads: abilityDice of characteristic c (0-based)
// is {c + 1, 6, c, 1}; movement "3" and "6 (飛行)"; body type 1 with its 7
// locations, armour 1 to 7; two weapons (the first one quoted, with a
// comma); skills 3 and 31; two description lines.
std::vector<std::string> sampleRecord(const std::string& name);

// Replaces the value lines after key line `key` up to the next key line (for
// "nam:" the name line, for "dat:" everything to the end of the record).
void setValues(std::vector<std::string>& record, std::string_view key,
               const std::vector<std::string>& valueLines);

// Concatenation of records and other lines.
std::vector<std::string> joined(const std::vector<std::vector<std::string>>& parts);

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs bestiaron with `args` in directory `cwd` (the test's own when empty),
// under `limits`.
RunResult runBestiaron(const std::vector<std::string>& args, const std::filesystem::path& cwd = {},
                       const ResourceLimits& limits = {});

// Runs argv[0], looked up in the PATH when it holds no "/", the same way.
RunResult runProgram(std::vector<std::string> argv, const std::filesystem::path& cwd = {},
                     const ResourceLimits& limits = {});

}  // namespace bestiaron::testing
