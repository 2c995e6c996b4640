// What `encode` and `decode` share: the input read whole, the output written
// through a temporary file beside it and renamed into place, never over an
// existing file unless asked, and the one line that says what was written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace bestiaron {

// Far beyond any creature file (99 records of at most a few kilobytes) or
// its source; a larger file is refused rather than held in memory.
inline constexpr std::size_t kMaxConvertedBytes = 64 * 1024 * 1024;

// The bytes of `file`, or nothing (with the reason on `err`, after
// "command: ") when it is too large. Throws CreatureFileError when it is
// missing or unreadable, as every command that reads a file does.
bool readInput(const std::filesystem::path& file, std::string& bytes, std::string_view command,
               std::ostream& err);

// Writes `bytes` to exactly `file`; false with the reason on `err`.
bool writeOutput(const std::filesystem::path& file, std::string_view bytes, bool force,
                 std::string_view command, std::ostream& err);

// The creatures the header scan finds in `bytes`, or -1 when the scan
// fails (a "nam:" line without a name line after it).
int creaturesIn(std::string_view bytes);

}  // namespace bestiaron
