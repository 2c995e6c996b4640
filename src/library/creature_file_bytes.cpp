// Creature files on disk: open, check, seek and read in blocks.
#include "library/creature_file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "library/creature_file_error.h"

namespace bestiaron {

namespace {

class FileStream final : public ByteStream {
 public:
  explicit FileStream(int fd) : fd_(fd), buf_(new char[kBlock]) {}
  ~FileStream() override { ::close(fd_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::string_view next() override {
    for (;;) {
      const ssize_t n = ::read(fd_, buf_.get(), kBlock);
      if (n >= 0) return {buf_.get(), static_cast<std::size_t>(n)};
      if (errno != EINTR) throw ByteReadError(std::strerror(errno));
    }
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  int fd_;
  std::unique_ptr<char[]> buf_;
};

}  // namespace

std::filesystem::path creatureFilePath(const std::filesystem::path& dataDir, int category) {
  std::string digits = std::to_string(category);
  return dataDir / ("ZX_" + std::string(1, digits.back()) + ".ZXM");
}

std::unique_ptr<ByteStream> CreatureFileBytes::open(std::uint64_t offset) const {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  const int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR)
      throw CreatureFileError(CreatureFileError::Kind::NotFound, name_, 0, {}, "no such file");
    throw CreatureFileError(CreatureFileError::Kind::Unreadable, name_, 0, {}, std::strerror(err));
  }
  // Only a regular file has an end and a position to jump to: a directory,
  // a pipe or a device such as /dev/zero is refused before it is read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw CreatureFileError(CreatureFileError::Kind::Unreadable, name_, 0, {},
                            S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file");
  }
  auto stream = std::make_unique<FileStream>(fd);
  if (offset != 0 && ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0)
    throw ByteReadError(std::strerror(errno));
  return stream;
}

}  // namespace bestiaron
