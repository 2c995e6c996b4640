// Safe saving: temporary file, fsync, then a name that never replaces another
// file; and readable, safe file names for saved creatures.
#include "files/save_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "text/codec.h"
#include "text/shown_text.h"
#include "text/utf8.h"

namespace bestiaron {

namespace {

// Enough for every save of one second; a directory that already holds this
// many copies of one name gets an error instead of a long search.
constexpr int kMaxNames = 9999;
constexpr int kMaxTemporaryTries = 100;
// The creature's part of a saved file's name, in screen columns (a
// full-width character takes two): print/save shows the file name whole on
// one row of 79 columns, indented by two, with "bestiaron-", the time, a
// number up to -9999 and the extension (35 columns).
constexpr std::size_t kMaxNameColumns = 42;

std::string describe(SaveError::Step step, const std::filesystem::path& path) {
  const std::string shown = shownText(path.string());
  switch (step) {
    case SaveError::Step::OpenDirectory:
      return "cannot open the directory " + shown;
    case SaveError::Step::CreateTemporary:
      return "cannot create a file in " + shown;
    case SaveError::Step::Write:
      return "cannot write a file in " + shown;
    case SaveError::Step::Link:
      return "cannot give the saved file its name " + shown;
    case SaveError::Step::NoFreeName:
      return "no free file name like " + shown;
  }
  return shown;
}

[[noreturn]] void fail(SaveError::Step step, const std::filesystem::path& path, int err) {
  throw SaveError(step, path, std::error_code(err, std::generic_category()));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // close() is where some file systems (NFS) first report a failed write.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Removes the temporary file unless the save got as far as naming it.
class TemporaryFile {
 public:
  TemporaryFile(int dirFd, std::string name) : dirFd_(dirFd), name_(std::move(name)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!name_.empty()) ::unlinkat(dirFd_, name_.c_str(), 0);
  }
  const std::string& name() const { return name_; }
  void renamed() { name_.clear(); }

 private:
  int dirFd_;
  std::string name_;
};

// Holds back the signals that would end the program for as long as a save
// has a temporary file, so that the file is always renamed or removed before
// they act; they act as soon as the save is over (a terminal's handlers then
// restore it as ever). The program's own faults are not held: they cannot
// wait. The SIGXFSZ that the kernel sends along with EFBIG when a write
// passes the file-size limit is taken away unseen, since the save reports
// the failed write; one sent by another process goes on to the program.
//
// A long streamed file in a named temporary lets the job-control signals
// through (`jobControl`): stopping the program leaves the file as it is.
class SignalsHeld {
 public:
  explicit SignalsHeld(bool jobControl = false) {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
      sigdelset(&held, fault);
    if (jobControl)
      for (int stop : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}) sigdelset(&held, stop);
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() {
    const bool passOn = takeOwnFileSizeSignal();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    if (passOn) raise(SIGXFSZ);
  }

 private:
  // True when the SIGXFSZ waiting came from someone else.
  bool takeOwnFileSizeSignal() const {
    if (sigismember(&previous_, SIGXFSZ) == 1) return false;  // the caller holds it: theirs
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGXFSZ);
    siginfo_t info{};
    const timespec now{0, 0};
    if (sigtimedwait(&one, &info, &now) != SIGXFSZ) return false;
    // The kernel's own: sent as if by the process itself with kill().
    return !(info.si_code == SI_USER && info.si_pid == ::getpid());
  }

  sigset_t previous_;
};

// 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Short whatever the final name, so that any name the file system takes
// has a temporary it takes too.
std::string temporaryName(int attempt) {
  return ".bestiaron-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

std::string candidateName(std::string_view stem, std::string_view extension, int n) {
  std::string name(stem);
  if (n > 1) name += "-" + std::to_string(n);
  name += extension;
  return name;
}

bool fileSystemLacksNoReplace(int err) {
  return err == EINVAL || err == ENOSYS || err == ENOTSUP || err == EOPNOTSUPP;
}

}  // namespace

SaveError::SaveError(Step step, const std::filesystem::path& path, std::error_code code)
    : std::runtime_error(describe(step, path) + ": " + code.message()),
      step_(step),
      path_(path),
      code_(code) {}

namespace {

void checkFileName(std::string_view stem, std::string_view extension) {
  if (stem.empty() || stem.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos ||
      extension.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
    throw std::invalid_argument("not a file name: " + std::string(stem) + std::string(extension));
}

// Whether a signal waits among those held that, let through, would end the
// program: not one that is ignored, whose default is to be ignored or to
// stop the program (which only pauses it), nor the SIGXFSZ of a write past
// the file-size limit, which that write reports itself.
bool endingSignalWaits() {
  sigset_t waiting;
  if (sigpending(&waiting) != 0) return false;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&waiting, sig) != 1) continue;
    switch (sig) {
      case SIGXFSZ:
      case SIGCHLD:
      case SIGURG:
      case SIGWINCH:
      case SIGCONT:
      case SIGTSTP:
      case SIGTTIN:
      case SIGTTOU:
        continue;
      default:
        break;
    }
    struct sigaction action {};
    if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    return true;
  }
  return false;
}

}  // namespace

// A save between its temporary file and its name: the directory, the
// signals held, the temporary file open for writing.
//
// The temporary is an unnamed file (O_TMPFILE) where the file system and
// /proc allow it, which is given its name by linkat() once it is whole:
// however the program ends before that, even by SIGKILL or a power cut, it
// leaves nothing behind. Elsewhere it has a hidden name, removed unless the
// save got as far as its rename, and the signals that would end the program
// are held for as long as it exists.
//
// A whole save (saveNewFile, saveFileAs) holds them from start to end. A
// streamed file in an unnamed temporary holds them only while a block is
// written (for the SIGXFSZ of a write past the file-size limit, which the
// write reports) and while it is named: between blocks a signal acts as it
// would without the file. In a named one they stay held, but for the
// job-control signals, and StreamedFile gives up at the next block when one
// waits.
//
// The members go in reverse order: the temporary is removed before any held
// signal acts, and the directory it is in stays open for that.
class PendingFile {
 public:
  PendingFile(const std::filesystem::path& dir, bool streamed, bool unnamed = true)
      : where_(dir.empty() ? std::filesystem::path(".") : dir),
        dirFd_(::open(where_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (dirFd_.get() < 0) fail(SaveError::Step::OpenDirectory, where_, errno);
    if (!streamed) held_.emplace();
    if (unnamed) openUnnamed();
    if (file_) return;
    if (streamed) held_.emplace(true);
    // A hidden name, so that a save cut short by a crash leaves nothing that
    // looks like a saved creature.
    std::string hidden;
    int fd = -1;
    for (int attempt = 0; attempt < kMaxTemporaryTries && fd < 0; ++attempt) {
      hidden = temporaryName(attempt);
      fd = ::openat(dirFd_.get(), hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) fail(SaveError::Step::CreateTemporary, where_, errno);
    file_.emplace(fd);
    temporary_.emplace(dirFd_.get(), hidden);
  }

  void write(std::string_view bytes) {
    std::optional<SignalsHeld> whileWriting;
    if (!held_) whileWriting.emplace();
    if (const int err = writeAll(file_->get(), bytes); err != 0)
      fail(SaveError::Step::Write, where_, err);
  }

  // The bytes on disk; then the first of the names numbered first to last
  // that is free, or with `replace` the name numbered first whatever it
  // holds.
  NumberedFile name(std::string_view stem, std::string_view extension, int first, int last,
                    bool replace) {
    const SignalsHeld whileNaming;
    if (::fsync(file_->get()) != 0) fail(SaveError::Step::Write, where_, errno);
    if (!temporary_) return nameUnnamed(stem, extension, first, last, replace);
    if (file_->close() != 0) fail(SaveError::Step::Write, where_, errno);
    const int dirFd = dirFd_.get();
    const std::string& hidden = temporary_->name();
    if (replace) {
      const std::string name = candidateName(stem, extension, first);
      if (::renameat(dirFd, hidden.c_str(), dirFd, name.c_str()) != 0)
        fail(SaveError::Step::Link, where_ / name, errno);
      temporary_->renamed();
      ::fsync(dirFd);
      return {where_ / name, first};
    }

    // RENAME_NOREPLACE, or link() where the file system lacks it: both refuse
    // an existing name instead of replacing it, so a file that appears
    // between our choice of name and the rename is never lost.
    bool useLink = false;
    for (int n = first; n <= last; ++n) {
      const std::string name = candidateName(stem, extension, n);
      if (!useLink) {
        if (::renameat2(dirFd, hidden.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) == 0) {
          temporary_->renamed();
          ::fsync(dirFd);  // the new name on disk; the file is whole either way
          return {where_ / name, n};
        }
        if (errno == EEXIST) continue;
        if (!fileSystemLacksNoReplace(errno)) fail(SaveError::Step::Link, where_ / name, errno);
        useLink = true;
      }
      if (::linkat(dirFd, hidden.c_str(), dirFd, name.c_str(), 0) == 0) {
        ::fsync(dirFd);
        return {where_ / name, n};  // the temporary's own name goes with `temporary_`
      }
      if (errno == EEXIST) continue;
      fail(SaveError::Step::Link, where_ / name, errno);
    }
    failNoFreeName(stem, extension, first, last);
  }

  const std::filesystem::path& where() const { return where_; }
  // Whether a signal may end the program between blocks without leaving
  // anything behind.
  bool unnamed() const { return !temporary_; }

 private:
  // The unnamed file, where the file system can make one and /proc can give
  // it a name later; otherwise nothing, and the named temporary says why the
  // directory takes no file, if it does not.
  void openUnnamed() {
    const int fd = ::openat(dirFd_.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::access(procPath(fd).c_str(), F_OK) != 0) {
      ::close(fd);
      return;
    }
    file_.emplace(fd);
  }

  static std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

  // linkat() never replaces a name: a file that appears meanwhile is kept.
  bool linkUnnamed(const std::string& name) {
    return ::linkat(AT_FDCWD, procPath(file_->get()).c_str(), dirFd_.get(), name.c_str(),
                    AT_SYMLINK_FOLLOW) == 0;
  }

  // The file closed once it has its name: where close() reports a failed
  // write (NFS), the name goes again.
  void closeNamed(const std::string& name) {
    if (file_->close() != 0) {
      const int err = errno;
      ::unlinkat(dirFd_.get(), name.c_str(), 0);
      fail(SaveError::Step::Write, where_, err);
    }
    ::fsync(dirFd_.get());
  }

  NumberedFile nameUnnamed(std::string_view stem, std::string_view extension, int first, int last,
                           bool replace) {
    if (replace) {
      // A hidden name first, renamed over the old file in one step.
      const std::string name = candidateName(stem, extension, first);
      std::string hidden;
      for (int attempt = 0;; ++attempt) {
        hidden = temporaryName(attempt);
        if (linkUnnamed(hidden)) break;
        if (errno != EEXIST || attempt + 1 >= kMaxTemporaryTries)
          fail(SaveError::Step::Link, where_ / name, errno);
      }
      TemporaryFile linked(dirFd_.get(), hidden);
      if (::renameat(dirFd_.get(), hidden.c_str(), dirFd_.get(), name.c_str()) != 0)
        fail(SaveError::Step::Link, where_ / name, errno);
      linked.renamed();
      closeNamed(name);
      return {where_ / name, first};
    }
    for (int n = first; n <= last; ++n) {
      const std::string name = candidateName(stem, extension, n);
      if (linkUnnamed(name)) {
        closeNamed(name);
        return {where_ / name, n};
      }
      if (errno != EEXIST) fail(SaveError::Step::Link, where_ / name, errno);
    }
    failNoFreeName(stem, extension, first, last);
  }

  [[noreturn]] void failNoFreeName(std::string_view stem, std::string_view extension, int first,
                                   int last) const {
    if (first == last)
      fail(SaveError::Step::Link, where_ / candidateName(stem, extension, first), EEXIST);
    fail(SaveError::Step::NoFreeName, where_ / candidateName(stem, extension, first), EEXIST);
  }

  std::filesystem::path where_;
  FileDescriptor dirFd_;
  // Destroyed after `temporary_`: no signal ends the program before the
  // temporary file is gone.
  std::optional<SignalsHeld> held_;
  std::optional<FileDescriptor> file_;
  std::optional<TemporaryFile> temporary_;
};

namespace {

// saveNewFile with the names numbered first to last tried.
NumberedFile saveUnderFreeName(const std::filesystem::path& dir, std::string_view stem,
                               std::string_view extension, std::string_view bytes, int first,
                               int last, bool replace = false) {
  checkFileName(stem, extension);
  PendingFile pending(dir, false);
  pending.write(bytes);
  return pending.name(stem, extension, first, last, replace);
}

// The name part of `file`, which must have one.
std::string fileNameOf(const std::filesystem::path& file) {
  std::string name = file.filename().string();
  if (name.empty() || name == "." || name == "..")
    throw std::invalid_argument("not a file name: " + file.string());
  return name;
}

}  // namespace

std::filesystem::path saveNewFile(const std::filesystem::path& dir, std::string_view stem,
                                  std::string_view extension, std::string_view bytes) {
  return saveUnderFreeName(dir, stem, extension, bytes, 1, kMaxNames).path;
}

NumberedFile saveNumberedFile(const std::filesystem::path& dir, std::string_view stem,
                              std::string_view extension, std::string_view bytes, int first) {
  return saveUnderFreeName(dir, stem, extension, bytes, std::clamp(first, 1, kMaxNames), kMaxNames);
}

void saveFileAs(const std::filesystem::path& file, std::string_view bytes, Existing existing) {
  saveUnderFreeName(file.parent_path(), fileNameOf(file), "", bytes, 1, 1,
                    existing == Existing::Replace);
}

StreamedFile::StreamedFile(const std::filesystem::path& file, Existing existing,
                           Temporary temporary)
    : name_(fileNameOf(file)), replace_(existing == Existing::Replace) {
  // Refused before any work: the caller has nothing to undo.
  struct stat st {};
  if (!replace_ && ::lstat(file.c_str(), &st) == 0) fail(SaveError::Step::Link, file, EEXIST);
  pending_ =
      std::make_unique<PendingFile>(file.parent_path(), true, temporary == Temporary::Unnamed);
}

StreamedFile::~StreamedFile() = default;

void StreamedFile::write(std::string_view block) {
  if (!pending_) throw std::logic_error("write after commit");
  if (endingSignalWaits()) fail(SaveError::Step::Write, pending_->where(), EINTR);
  pending_->write(block);
}

std::filesystem::path StreamedFile::commit() {
  if (!pending_) throw std::logic_error("commit twice");
  const std::filesystem::path saved = pending_->name(name_, "", 1, 1, replace_).path;
  pending_.reset();
  return saved;
}

bool StreamedFile::unnamed() const { return pending_ && pending_->unnamed(); }

int freeNumber(const std::filesystem::path& dir, std::string_view stem,
               std::initializer_list<std::string_view> extensions) {
  const std::filesystem::path where = dir.empty() ? std::filesystem::path(".") : dir;
  for (int n = 1; n <= kMaxNames; ++n) {
    bool taken = false;
    for (const std::string_view extension : extensions) {
      struct stat st {};
      // lstat: a dangling symbolic link is a taken name too.
      if (::lstat((where / candidateName(stem, extension, n)).c_str(), &st) == 0) taken = true;
    }
    if (!taken) return n;
  }
  return 1;  // the save reports that every name is taken
}

namespace {

// Characters a file name may keep as they are: ASCII letters and digits, a
// few harmless signs, and the printable characters beyond ASCII except
// blanks, invisible formatting characters and the replacement character.
bool keepInName(long cp) {
  if (cp < 0) return false;
  if (cp < 0x80) {
    const char c = static_cast<char>(cp);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '_' || c == '.' || c == '+' || c == '(' || c == ')';
  }
  if (cp <= 0xA0 || cp == 0xAD || cp == 0x1680 || cp == 0x3000 || cp == 0xFEFF) return false;
  if ((cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) ||
      (cp >= 0x205F && cp <= 0x206F))
    return false;
  if (cp >= 0xFFF0 && cp <= 0xFFFF) return false;
  return true;
}

// The columns a character takes on the screen: its Shift-JIS bytes, or
// one for the "?" that stands for a character Shift-JIS lacks.
std::size_t screenColumns(std::string_view character) {
  const auto sjisBytes = sjis::fromUtf8(character);
  return sjisBytes && !sjisBytes->empty() ? sjisBytes->size() : 1;
}

std::string safeName(std::string_view utf8) {
  std::string out;
  std::size_t columns = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const long cp = utf8::decode(utf8, i);
    // Cut before a character that would not fit, never inside one.
    if (keepInName(cp)) {
      const std::string_view character = utf8.substr(start, i - start);
      const std::size_t width = screenColumns(character);
      if (columns + width > kMaxNameColumns) break;
      out.append(character);
      columns += width;
    } else if (out.empty() || out.back() != '_') {
      if (columns + 1 > kMaxNameColumns) break;
      out += '_';
      ++columns;
    }
  }
  // No leading dot (a hidden file) or dash (read as an option), no trailing
  // dots or underscores.
  const auto first = out.find_first_not_of("._-");
  if (first == std::string::npos) return "";
  const auto last = out.find_last_not_of("._");
  return out.substr(first, last - first + 1);
}

}  // namespace

std::string saveStem(std::string_view creatureNameUtf8, const std::tm& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  const std::string name = safeName(creatureNameUtf8);
  std::string stem = "bestiaron-";
  if (!name.empty()) stem += name + "-";
  return stem + stamp;
}

std::string saveStem(std::string_view creatureNameUtf8,
                     std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  return saveStem(creatureNameUtf8, local);
}

}  // namespace bestiaron
