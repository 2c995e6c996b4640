// A creature file on disk as a byte source: the one piece of the program
// that opens, looks at and reads creature files. Each pass opens the file,
// reads it in blocks of 64 KB (so that memory stays bounded whatever the
// size of the file) and closes it when the pass ends.
//
// A pass reads no further than the size the file had when it was opened.
// The pseudo-files of /proc and /sys pass for regular files, but their size
// is 0 (or a page) whatever they hold, and some never end
// (/proc/self/pagemap holds gigabytes of page addresses): one of size 0
// that still gives a byte is refused as having no size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "library/byte_source.h"

namespace bestiaron {

// "ZX_" + the last decimal digit of the category + ".ZXM", inside dataDir.
std::filesystem::path creatureFilePath(const std::filesystem::path& dataDir, int category);

// The largest creature file any reader takes (list, find, check, roll,
// stats, decode, the interactive program): far beyond a real one (99
// records of a few kilobytes), so that every command gives the same answer
// for the same file and none holds or scans gigabytes.
inline constexpr std::uint64_t kMaxCreatureFileBytes = std::uint64_t{64} << 20;

// The message for a file larger than `maxBytes`.
std::string tooLargeMessage(std::uint64_t maxBytes);

// Whether every pass opens the file anew, or the first one's file stays
// open for the others (a command that loads many records of one file): the
// passes then read the file as it was at the first, even if it is replaced
// meanwhile, which a long session must not do.
enum class Opening { EachPass, Once };

// The folder an installed program keeps its bundled creature files in:
// share/bestiaron beside the bin/ folder of the running executable, so that
// any install prefix works. Empty when there is no such folder (a program
// run from its build folder).
const std::filesystem::path& installedDataDir();

class CreatureFileBytes;
// The creature file of `category` as the commands read it: the one in
// dataDir (empty: the current folder), else the installed program's own.
// When neither has it, the file in dataDir, whose "not found" names both
// folders and how to choose one.
CreatureFileBytes creatureFileIn(const std::filesystem::path& dataDir, int category,
                                 ReadProgress* progress = nullptr,
                                 Opening opening = Opening::EachPass);

class CreatureFileBytes final : public ByteSource {
 public:
  // `progress`, when given, is told of every block each pass reads.
  // `notFound`: the detail of the error when there is no such file.
  explicit CreatureFileBytes(const std::filesystem::path& file, ReadProgress* progress = nullptr,
                             std::uint64_t maxBytes = kMaxCreatureFileBytes,
                             Opening opening = Opening::EachPass,
                             std::string notFound = "no such file")
      : name_(file.string()),
        progress_(progress),
        maxBytes_(maxBytes),
        opening_(opening),
        notFound_(std::move(notFound)) {}
  const std::string& name() const override { return name_; }
  // Read-only. Throws CreatureFileError: NotFound when there is no such
  // file, Unreadable for a directory, a pipe, a device, a file without a
  // size, one larger than maxBytes or a file that may not be read.
  std::unique_ptr<ByteStream> open(std::uint64_t offset) const override;

 private:
  struct OpenFile;

  std::string name_;
  ReadProgress* progress_;
  std::uint64_t maxBytes_;
  Opening opening_;
  mutable std::shared_ptr<OpenFile> kept_;  // Opening::Once, after the first pass
  std::string notFound_;
};

}  // namespace bestiaron
