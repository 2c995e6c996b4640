// The real bestiaron executable on a pseudo-terminal of its own: the test
// reads what it draws through a terminal emulator (libvterm), types keys at
// it, resizes and signals it, and looks at the line's modes. Every wait has
// a deadline, and the program is killed when the test ends.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/resource_limits.h"

struct VTerm;
struct VTermScreen;

namespace bestiaron::testing {

struct PtyOptions {
  unsigned short rows = 25;
  unsigned short columns = 80;
  // How the program is started:
  enum class Start {
    // As the leader of a session whose controlling terminal is the pty, as a
    // terminal emulator starts a login shell.
    SessionLeader,
    // In a process group of its own in the foreground of the pty, under a
    // stand-in for the shell that reports its stops: a stop by Ctrl-Z takes
    // effect only outside an orphaned process group.
    ShellJob,
    // With the pty as its standard input and output but not as its
    // controlling terminal, so that closing the terminal sends it no SIGHUP:
    // it sees only the end of its input.
    NoControllingTerminal,
  };
  Start start = Start::SessionLeader;
  std::string cwd;  // the program's working directory; empty: the test's own
  // Changes to the environment, made after TERM=xterm-256color and
  // LC_ALL=C.UTF-8 are set and COLORTERM, NO_COLOR and ESCDELAY removed:
  // "NAME=value" sets NAME, a bare "NAME" removes it.
  std::vector<std::string> environment;
  // Resource limits of the program (support/resource_limits.h).
  ResourceLimits limits;
  // False: the emulator ignores the alternate screen and the cursor save
  // that comes with it (the sequences ESC [ ? 1049 h and l), as xterm does
  // with its titeInhibit resource, so the program draws on the normal screen.
  bool alternateScreen = true;
  // A program (its absolute path) and its arguments that start the
  // executable, such as setpriv to run it as another user; empty: none.
  std::vector<std::string> runner;
};

class PtyProgram {
 public:
  // Runs BESTIARON_EXE with `args` in the environment of `options`, with no
  // core dump.
  explicit PtyProgram(const std::vector<std::string>& args, PtyOptions options = {});
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // The emulator's screen, one UTF-8 line per row, trailing blanks removed.
  std::string screenText() const;
  // What one cell (from 1) shows: its character in UTF-8 ("" for the second
  // column of a wide one, " " for an empty cell) and how many columns it takes.
  struct ShownCell {
    std::string text;
    int width = 1;
  };
  ShownCell cellAt(int row, int column) const;
  // Reads output until the screen holds `text`, or the deadline passes.
  bool waitForScreen(const std::string& text, std::chrono::milliseconds limit = kWait);
  // Reads output until `done` holds for the screen text, or the deadline passes.
  bool waitForScreenWhere(const std::function<bool(const std::string&)>& done,
                          std::chrono::milliseconds limit = kWait);
  // Reads output until `done` holds for it (all of it so far), or the deadline passes.
  bool waitForOutput(const std::function<bool(const std::string&)>& done,
                     std::chrono::milliseconds limit = kWait);
  // Reads whatever output comes within `ms`.
  void drainFor(int ms);

  void send(const std::string& bytes);
  void resize(unsigned short rows, unsigned short columns);  // the kernel sends SIGWINCH
  void signal(int sig);                                      // to the program itself
  void closeTerminal();                                      // the master side goes away

  // The line's modes now, and as they were before the program started.
  termios modes() const;
  const termios& original() const { return original_; }

  // The program's wait status, or nothing if it did not end in time.
  std::optional<int> waitExit(std::chrono::milliseconds limit = kWait);
  // ShellJob only: waits until the program has stopped.
  bool waitStopped(std::chrono::milliseconds limit = kWait);

  pid_t pid() const { return program_; }
  const std::string& output() const { return output_; }

  static constexpr std::chrono::milliseconds kWait{10000};

 private:
  void pump(int timeoutMs);
  void readReports();
  void feedEmulator(const char* bytes, std::size_t n);

  PtyOptions options_;
  int master_ = -1;
  int reports_ = -1;  // ShellJob: the stand-in's reports of the program's stops and end
  pid_t child_ = -1;  // the process forked here
  pid_t program_ = -1;
  bool exited_ = false;
  bool stopped_ = false;
  int status_ = 0;
  termios original_{};
  std::string output_;
  std::string reportBuffer_;
  std::string held_;  // without the alternate screen: what may begin a sequence to drop
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_ = nullptr;
};

// True when the two hold the same modes, control characters and speeds.
bool sameModes(const termios& a, const termios& b);

}  // namespace bestiaron::testing
