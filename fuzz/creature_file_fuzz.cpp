// libFuzzer target: arbitrary bytes as a creature file. Each input is
// scanned, every record the scan finds is loaded, and what loads is drawn on
// the screen model and rendered as a terminal would be sent it; `check` reads
// the same bytes too. A creature-file error is an answer; anything else (a
// crash, a sanitizer report, another exception, a hang) is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/builtin_tables.h"
#include "library/creature_check.h"
#include "library/creature_file.h"
#include "library/creature_file_error.h"
#include "library/creature_list.h"
#include "library/creature_template.h"
#include "ui/renderer.h"
#include "ui/screen.h"

namespace {

using namespace bestiaron;

// The loader reads paths, so every input goes into one file in memory per
// process, rewritten in place and opened by its /proc/self/fd name: a
// regular file to the loader, and no disk in the way.
class InputFile {
 public:
  InputFile() : fd_(::memfd_create("creature-file", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~InputFile() { ::close(fd_); }
  void write(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  int fd_;
  std::filesystem::path path_;
};

InputFile& inputFile() {
  static InputFile file;
  return file;
}

const BuiltInTables& tables() {
  static const BuiltInTables t = loadBuiltInTables();
  return t;
}

// Draws the names of the list on the screen model and renders it, as the
// creature list would show them.
void showNames(const CreatureList& list, Screen& screen, Renderer& renderer) {
  screen.clearWindow();
  for (int i = 0; i < list.count(); ++i) {
    screen.locate(2 + i % 17, 10);
    screen.print(list.creatureName[static_cast<std::size_t>(i)]);
  }
  renderer.render(screen);
}

void showTemplate(const CreatureTemplate& t, Screen& screen, Renderer& renderer) {
  screen.clearWindow();
  screen.locate(2, 1);
  screen.print(t.moveText[0], false);
  screen.print(t.moveText[1]);
  for (int i = 0; i < kMaxWeapons; ++i) {
    screen.print(t.weapons[static_cast<std::size_t>(i)].weaponName, false);
    screen.print(t.weapons[static_cast<std::size_t>(i)].weaponDamage);
  }
  for (int i = 0; i < kMaxNotes && screen.cursorRow() < kScreenRows; ++i)
    screen.print(t.noteLine[static_cast<std::size_t>(i)]);
  renderer.render(screen);
  nonBlankRows(screen);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputFile& file = inputFile();
  file.write(data, size);

  // One screen for the process, its text cleared for each input: a new one
  // would cost a fresh 256 KB graphics plane each time, which nothing here
  // draws on.
  static Screen screen;
  screen.setScrollWindow(1, kScreenRows);
  screen.clearWindow();
  // 24-bit colour: the nearest-colour search of the other modes costs
  // much and sees nothing of the file.
  Renderer renderer(ColourMode::TrueColour);
  CreatureList list;
  try {
    scanCreatureFile(list, file.path());
  } catch (const CreatureFileError&) {
    return 0;
  }
  showNames(list, screen, renderer);
  for (int i = 1; i <= list.count(); ++i) {
    CreatureTemplate t;
    try {
      loadCreatureTemplate(list, i, tables(), t);
    } catch (const CreatureFileError&) {
      continue;
    }
    showTemplate(t, screen, renderer);
  }
  checkCreatureFile(file.path(), tables());
  return 0;
}
