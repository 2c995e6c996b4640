// A creature file on disk as a byte source: the one piece of the program
// that opens, looks at and reads creature files. Each pass opens the file,
// reads it in blocks of 64 KB (so that memory stays bounded whatever the
// size of the file) and closes it when the pass ends.
#pragma once

#include <filesystem>
#include <string>

#include "library/byte_source.h"

namespace bestiaron {

// "ZX_" + the last decimal digit of the category + ".ZXM", inside dataDir.
std::filesystem::path creatureFilePath(const std::filesystem::path& dataDir, int category);

class CreatureFileBytes final : public ByteSource {
 public:
  explicit CreatureFileBytes(const std::filesystem::path& file) : name_(file.string()) {}
  const std::string& name() const override { return name_; }
  // Read-only. Throws CreatureFileError: NotFound when there is no such
  // file, Unreadable for a directory, a pipe, a device or a file that may
  // not be read.
  std::unique_ptr<ByteStream> open(std::uint64_t offset) const override;

 private:
  std::string name_;
};

}  // namespace bestiaron
