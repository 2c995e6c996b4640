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

#include <filesystem>
#include <string>

#include "library/byte_source.h"

namespace bestiaron {

// "ZX_" + the last decimal digit of the category + ".ZXM", inside dataDir.
std::filesystem::path creatureFilePath(const std::filesystem::path& dataDir, int category);

class CreatureFileBytes final : public ByteSource {
 public:
  // `progress`, when given, is told of every block each pass reads.
  explicit CreatureFileBytes(const std::filesystem::path& file, ReadProgress* progress = nullptr)
      : name_(file.string()), progress_(progress) {}
  const std::string& name() const override { return name_; }
  // Read-only. Throws CreatureFileError: NotFound when there is no such
  // file, Unreadable for a directory, a pipe, a device, a file without a
  // size or a file that may not be read.
  std::unique_ptr<ByteStream> open(std::uint64_t offset) const override;

 private:
  std::string name_;
  ReadProgress* progress_;
};

}  // namespace bestiaron
