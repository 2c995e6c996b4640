// What `encode` and `decode` share: the input read whole, the output written
// through a temporary file beside it and renamed into place, never over an
// existing file unless asked, and the one line that says what was written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "library/creature_file_bytes.h"

namespace bestiaron {

// A source may be this large: what decode writes for a creature file of the
// largest size (kMaxCreatureFileBytes) with every byte in an escape of its
// own (eight bytes for one), so that encode takes back whatever decode wrote.
inline constexpr std::uint64_t kMaxSourceBytes = 8 * kMaxCreatureFileBytes;

// The bytes of `file`, of at most `maxBytes`, or nothing (with the reason on
// `err`, after "command: ") when it grew past that while read. Throws
// CreatureFileError when it is missing, unreadable or larger than that, as
// every command that reads a file does.
bool readInput(const std::filesystem::path& file, std::uint64_t maxBytes, std::string& bytes,
               std::string_view command, std::ostream& err);

// Writes `bytes` to exactly `file`; false with the reason on `err`.
bool writeOutput(const std::filesystem::path& file, std::string_view bytes, bool force,
                 std::string_view command, std::ostream& err);

// The creatures the header scan finds in `bytes`, or -1 when the scan
// fails (a "nam:" line without a name line after it).
int creaturesIn(std::string_view bytes);

}  // namespace bestiaron
