// Reading and writing the files of `encode` and `decode`.
#include "flow/commands/converted_file.h"

#include <system_error>

#include "files/save_file.h"
#include "library/byte_source.h"
#include "library/creature_file.h"
#include "library/creature_file_bytes.h"
#include "library/creature_file_error.h"
#include "text/shown_text.h"

namespace bestiaron {

// Appends block after block until an empty one marks the end. After a false return `bytes` still
// holds the blocks read so far, so the result must be checked before using them.
bool readInput(const std::filesystem::path& file, std::uint64_t maxBytes, std::string& bytes,
               std::string_view command, std::ostream& err) {
  const CreatureFileBytes source(file, nullptr, maxBytes);
  const auto stream = source.open(0);
  bytes.clear();
  for (std::string_view block = stream->next(); !block.empty(); block = stream->next()) {
    // Tested before appending, so `bytes` never grows past the limit; a total of exactly maxBytes
    // is accepted.
    if (bytes.size() + block.size() > maxBytes) {
      err << command << ": " << shownText(file.string()) << " is " << tooLargeMessage(maxBytes)
          << '\n';
      return false;
    }
    bytes.append(block);
  }
  return true;
}

bool writeOutput(const std::filesystem::path& file, std::string_view bytes, bool force,
                 std::string_view command, std::ostream& err) {
  try {
    saveFileAs(file, bytes, force ? Existing::Replace : Existing::Keep);
    return true;
  } catch (const SaveError& e) {
    // Only a target that already exists earns the --force hint; a failure at another step, or with
    // another code, is told in the error's own words.
    if (e.step() == SaveError::Step::Link && e.code() == std::errc::file_exists)
      err << command << ": " << shownText(file.string())
          << " exists already and was left as it is (--force replaces it)\n";
    else
      err << command << ": " << e.what() << '\n';
  } catch (const std::invalid_argument&) {
    err << command << ": " << shownText(file.string()) << " is not a file name\n";
  }
  return false;
}

int creaturesIn(std::string_view bytes) {
  try {
    // The temporary MemoryBytes lives until the end of this statement, so the count is taken while
    // it exists. Zero creatures is a valid answer, hence -1 for a failed scan.
    return scanCreatureHeaders(MemoryBytes("", bytes)).count();
  } catch (const CreatureFileError&) {
    return -1;
  }
}

}  // namespace bestiaron
