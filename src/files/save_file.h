// Saving a new file without ever replacing one: the bytes go to a temporary
// file in the target directory first and are linked under a free name only
// once they are all on disk, so a failed or interrupted save leaves no
// partial file under a real name.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace bestiaron {

class SaveError : public std::runtime_error {
 public:
  enum class Step {
    OpenDirectory,    // the directory does not exist, is not one, or cannot be read
    CreateTemporary,  // no file may be created there (permission, read-only, full)
    Write,            // writing or flushing the bytes failed (disk full, quota, I/O)
    Link,             // the finished file could not be given its name
    NoFreeName,       // every name tried already exists
  };

  SaveError(Step step, const std::filesystem::path& path, std::error_code code);
  Step step() const { return step_; }
  // The directory, or the file the step was working on.
  const std::filesystem::path& path() const { return path_; }
  std::error_code code() const { return code_; }

 private:
  Step step_;
  std::filesystem::path path_;
  std::error_code code_;
};

// Writes bytes to dir/stem + extension, or stem-2, stem-3, ... when that name
// is taken, and returns the path written. extension includes its dot. The
// file gets mode 0644 less the umask. Throws SaveError; on any failure no
// file of the save is left behind, nor its temporary file, and a signal
// that would end the program waits until the save is done (or undone).
// A write past the file-size limit fails with EFBIG (SIGXFSZ does not end
// the program).
std::filesystem::path saveNewFile(const std::filesystem::path& dir, std::string_view stem,
                                  std::string_view extension, std::string_view bytes);

// A file saved under a numbered name: stem (number 1) or stem-<number>.
struct NumberedFile {
  std::filesystem::path path;
  int number = 1;
};

// saveNewFile, trying the names from stem-<first> on (stem itself for 1).
NumberedFile saveNumberedFile(const std::filesystem::path& dir, std::string_view stem,
                              std::string_view extension, std::string_view bytes, int first);

// What saveFileAs does with a file that has the name already.
enum class Existing { Keep, Replace };

// Writes bytes to exactly `file`, through a temporary file beside it; an
// existing file of that name is left alone and the save fails (Step::Link
// with EEXIST), or with Existing::Replace replaced in one rename. Throws
// SaveError like saveNewFile.
void saveFileAs(const std::filesystem::path& file, std::string_view bytes,
                Existing existing = Existing::Keep);

class PendingFile;

// A file written a block at a time, for output too large to hold in memory:
// the blocks go to a temporary file beside `file`, which gets its name when
// commit() is called; never over an existing file (Step::Link with EEXIST,
// thrown at once by the constructor when the name is taken already, and by
// commit() when it was taken meanwhile), or with Existing::Replace over it
// in one rename. Destroyed before that, it leaves nothing behind.
//
// The temporary is an unnamed file where the file system allows it
// (Temporary::Unnamed): a signal between two blocks then ends or stops the
// program as it would without the file, and even SIGKILL leaves nothing.
// Elsewhere it has a hidden name, and the signals that would end the
// program are held (but not Ctrl-Z and the other job-control signals); a
// block written while one of them waits fails with Step::Write and EINTR,
// so that the caller gives up, the temporary file goes and the signal acts
// at once. Either way they are held while a block is written and while the
// file is named. Throws SaveError like saveNewFile.
class StreamedFile {
 public:
  // Named: always the hidden name, as on a file system without unnamed
  // files.
  enum class Temporary { Unnamed, Named };
  explicit StreamedFile(const std::filesystem::path& file, Existing existing = Existing::Keep,
                        Temporary temporary = Temporary::Unnamed);
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile();
  void write(std::string_view block);
  // The bytes on disk, then the name; returns the path saved.
  std::filesystem::path commit();
  // Whether the temporary has no name (until commit).
  bool unnamed() const;

 private:
  std::string name_;
  bool replace_ = false;
  std::unique_ptr<PendingFile> pending_;
};

// The number of the first of stem, stem-2, stem-3, ... under which no file
// with any of the extensions exists in dir, so that files saved together
// share one name. A name that cannot be looked at counts as free: the save
// itself then reports why the directory cannot be used.
int freeNumber(const std::filesystem::path& dir, std::string_view stem,
               std::initializer_list<std::string_view> extensions);

// "bestiaron-<creature>-YYYYMMDD-HHMMSS": the creature's name stays readable
// UTF-8, but separators, control and blank characters and shell-unsafe signs
// become "_", and a name longer than 42 screen columns (21 full-width
// characters) is cut on a character boundary, so that a saved file's name
// fits one row of the screen.
std::string saveStem(std::string_view creatureNameUtf8, const std::tm& localTime);
std::string saveStem(std::string_view creatureNameUtf8, std::chrono::system_clock::time_point when);

}  // namespace bestiaron
