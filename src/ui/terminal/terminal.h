// The one piece of the program that changes the terminal's modes: raw input,
// the alternate screen, a hidden cursor, no autowrap; and that gives them back
// on every way out, signals included. Signal handlers only set flags, write
// the restore sequence and wake the main loop through a self-pipe.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bestiaron {

// Standard input or output is not a terminal. The top of the program shows
// what() and ends with status 2.
struct NotATerminal : std::runtime_error {
  NotATerminal();
};

// Ctrl-C. The top of the program ends with `status` once the terminal is
// restored. Not a std::exception, so that no handler for ordinary failures
// swallows it on its way up.
struct Interrupted {
  int status = 130;
};

struct TerminalSize {
  int rows = 24;
  int columns = 80;
};

// What the signal handlers reported since the last call to takeEvents.
struct TerminalEvents {
  bool resized = false;      // SIGWINCH
  bool resumed = false;      // back from Ctrl-Z (or any stop): the screen needs drawing again
  bool interrupted = false;  // SIGINT
};

class Terminal {
 public:
  // Checks that standard input and output are a terminal (throws
  // NotATerminal), installs the signal handlers and enters raw mode and the
  // alternate screen. One at a time: the handlers need the one instance.
  Terminal();
  // Restores the terminal and the previous signal handlers, unless finish()
  // has done so.
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Writes all of `bytes` to standard output. Throws TerminalClosed when the
  // terminal is gone.
  void write(std::string_view bytes);

  TerminalSize size() const;

  int inputFd() const;  // standard input
  int wakeFd() const;   // readable when takeEvents has something to say
  TerminalEvents takeEvents();

  // Leaves the alternate screen, restores everything, then prints `lines`
  // (UTF-8) on the normal screen, where the user still sees them after the
  // program has ended, and rings the bell `bells` times.
  void finish(const std::vector<std::string>& lines = {}, unsigned bells = 0);

 private:
  bool done_ = false;
};

}  // namespace bestiaron
