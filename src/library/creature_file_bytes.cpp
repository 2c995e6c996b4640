// Creature files on disk: open, check, seek and read in blocks.
#include "library/creature_file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "library/creature_file_error.h"
#include "text/codec.h"

namespace bestiaron {

// A file open for reading, with the size it had then; closed with the last
// pass that reads it.
struct CreatureFileBytes::OpenFile {
  OpenFile(int descriptor, std::uint64_t bytes) : fd(descriptor), size(bytes) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { ::close(fd); }
  int fd;
  std::uint64_t size;
};

namespace {

// Reads at its own position (pread), so that passes may share the file.
template <class File>
class FileStream final : public ByteStream {
 public:
  FileStream(std::shared_ptr<File> file, std::uint64_t position, ReadProgress* progress)
      : file_(std::move(file)),
        position_(position),
        size_(file_->size),
        progress_(progress),
        buf_(new char[kBlock]) {}
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::string_view next() override {
    if (position_ >= size_) return {};
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, size_ - position_));
    for (;;) {
      const ssize_t n = ::pread(file_->fd, buf_.get(), want, static_cast<off_t>(position_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ByteReadError(std::strerror(errno));
      // A file that shrank ends where it ends now.
      position_ = n == 0 ? size_ : position_ + static_cast<std::uint64_t>(n);
      if (progress_ != nullptr) progress_->read(position_, size_);
      return {buf_.get(), static_cast<std::size_t>(n)};
    }
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::shared_ptr<File> file_;
  std::uint64_t position_, size_;
  ReadProgress* progress_;
  std::unique_ptr<char[]> buf_;
};

// A size of 0 is the truth for an empty file; a pseudo-file of /proc or
// /sys says the same however much it holds. Whether bytes come tells them
// apart (eight at least: /proc/self/pagemap gives nothing less). Throws
// ByteReadError when the read fails, as the pass would.
bool holdsBytesDespiteSizeZero(int fd) {
  char bytes[64];
  for (;;) {
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int cause = errno;
      ::close(fd);
      throw ByteReadError(std::strerror(cause));
    }
    return n > 0;
  }
}

}  // namespace

std::string tooLargeMessage(std::uint64_t maxBytes) {
  return "larger than " + std::to_string(maxBytes >> 20) + " MiB, too large for a creature file";
}

std::filesystem::path creatureFilePath(const std::filesystem::path& dataDir, int category) {
  std::string digits = std::to_string(category);
  return dataDir / ("ZX_" + std::string(1, digits.back()) + ".ZXM");
}

const std::filesystem::path& installedDataDir() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::path();
    std::filesystem::path share = exe.parent_path().parent_path() / "share" / "bestiaron";
    share = std::filesystem::weakly_canonical(share, ec);
    return !ec && std::filesystem::is_directory(share, ec) ? share : std::filesystem::path();
  }();
  return dir;
}

CreatureFileBytes creatureFileIn(const std::filesystem::path& dataDir, int category,
                                 ReadProgress* progress, Opening opening) {
  const std::filesystem::path chosen = creatureFilePath(dataDir, category);
  std::error_code ec;
  // Anything in the chosen folder is what was meant, even a file that
  // cannot be read: its own error says why.
  if (std::filesystem::exists(std::filesystem::symlink_status(chosen, ec)))
    return CreatureFileBytes(chosen, progress, kMaxCreatureFileBytes, opening);
  const std::filesystem::path& installed = installedDataDir();
  const std::filesystem::path there =
      installed.empty() ? installed : creatureFilePath(installed, category);
  if (!there.empty() && std::filesystem::exists(there, ec))
    return CreatureFileBytes(there, progress, kMaxCreatureFileBytes, opening);
  const bool current = dataDir.empty() || dataDir == ".";
  std::filesystem::path shown =
      current ? std::filesystem::current_path(ec) : std::filesystem::absolute(dataDir, ec);
  if (ec) shown = current ? "." : dataDir;
  // The detail is Shift-JIS, as the file's own texts that other details quote.
  const auto asText = [](const std::filesystem::path& p) {
    return sjis::fromUtf8(p.lexically_normal().string()).value_or(p.string());
  };
  std::string detail = "no such file in " + asText(shown);
  if (current) detail += " (the current folder)";
  if (!there.empty()) detail += " nor in " + asText(installed) + " (the installed creature files)";
  detail += "; give the folder that holds it with --data-dir DIR, or set BESTIARON_DATA_DIR=DIR";
  return CreatureFileBytes(chosen, progress, kMaxCreatureFileBytes, opening, detail);
}

std::unique_ptr<ByteStream> CreatureFileBytes::open(std::uint64_t offset) const {
  if (kept_) return std::make_unique<FileStream<OpenFile>>(kept_, offset, progress_);
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  const int fd = ::open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT || err == ENOTDIR)
      throw CreatureFileError(CreatureFileError::Kind::NotFound, name_, 0, {}, notFound_);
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
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > maxBytes_) {
    ::close(fd);
    throw CreatureFileError(CreatureFileError::Kind::Unreadable, name_, 0, {},
                            tooLargeMessage(maxBytes_));
  }
  if (size == 0 && holdsBytesDespiteSizeZero(fd)) {
    ::close(fd);
    throw CreatureFileError(CreatureFileError::Kind::Unreadable, name_, 0, {},
                            "a file without a size, such as those of /proc: not a creature file");
  }
  auto file = std::make_shared<OpenFile>(fd, size);
  if (opening_ == Opening::Once) kept_ = file;
  return std::make_unique<FileStream<OpenFile>>(std::move(file), offset, progress_);
}

}  // namespace bestiaron
