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

class CreatureFileBytes final : public ByteSource {
 public:
  // `progress`, when given, is told of every block each pass reads.
  explicit CreatureFileBytes(const std::filesystem::path& file, ReadProgress* progress = nullptr,
                             std::uint64_t maxBytes = kMaxCreatureFileBytes,
                             Opening opening = Opening::EachPass)
      : name_(file.string()), progress_(progress), maxBytes_(maxBytes), opening_(opening) {}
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
};

}  // namespace bestiaron
