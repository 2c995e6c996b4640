// Raw mode, the alternate screen and the signal handlers that give the
// terminal back on every way out.
//
// The handlers need the saved modes and the self-pipe without an object to
// reach them through, so those live here at file scope, for the one Terminal
// that may exist at a time. Everything a handler calls is async-signal-safe:
// write, tcsetattr, sigaction, sigprocmask, raise.
#include "ui/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <system_error>

#include "ui/screen/key_source.h"

namespace bestiaron {

namespace {

// Alternate screen (which also saves the cursor), cursor hidden, autowrap
// off so that writing the last column never scrolls; and back again. Before
// leaving, the cursor goes to a fresh line below the screen's last row: a
// terminal that ignores the alternate screen (xterm's titeInhibit) still
// shows the screen, and whatever is printed next (the farewell, the shell's
// prompt, "Stopped") starts there at the left edge instead of where the hidden
// cursor was left. With the alternate screen the move is on it and lost.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr char kLeave[] = "\x1b[0m\x1b[25;1H\n\x1b[?7h\x1b[?25h\x1b[?1049l";

// Signals whose default action ends the process. Each restores the terminal
// first and then ends the process as its default action would (with a core
// dump where that makes one). SIGINT has a handler of its own; the
// real-time signals SIGRTMIN to SIGRTMAX are added when the handlers are
// installed, since glibc decides where they begin.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// Raised by the program's own faults: their handler must run even when the
// signal was ignored, since an ignored fault would only repeat.
constexpr int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

static_assert(std::atomic<int>::is_always_lock_free, "handlers need lock-free flags");

termios gOriginal{};
termios gRaw{};
std::atomic<int> gActive{0};  // raw mode and the alternate screen are on
std::atomic<int> gResized{0}, gResumed{0}, gInterrupted{0};
int gWakeRead = -1, gWakeWrite = -1;
bool gExists = false;
// The handlers in place before ours, by signal number; and which of them
// ours replaced.
struct sigaction gPrevious[NSIG];
bool gReplaced[NSIG];
stack_t gPreviousStack{};
std::terminate_handler gPreviousTerminate = nullptr;
// A stack of its own for the handlers, so that a stack overflow (SIGSEGV)
// still restores the terminal.
alignas(16) char gSignalStack[64 * 1024];

void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void restoreTerminal() {
  if (gActive.exchange(0) == 0) return;
  writeAll(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &gOriginal);
}

void enterTerminal(int when) {
  gActive = 1;
  tcsetattr(STDIN_FILENO, when, &gRaw);
  writeAll(STDOUT_FILENO, kEnter, sizeof kEnter - 1);
}

void wake() {
  const char b = 0;
  // The pipe is non-blocking: when it is full the loop is already awake.
  [[maybe_unused]] ssize_t w = ::write(gWakeWrite, &b, 1);
}

void setHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Restarted reads and writes elsewhere in the program (file loading) do not
  // fail because the window was resized.
  sa.sa_flags = SA_RESTART | SA_ONSTACK;
  sigaction(sig, &sa, nullptr);
}

// Restore, then die of the same signal. It is blocked while this runs, so the
// raised one arrives as soon as the handler returns, now with its default action.
void onFatal(int sig) {
  restoreTerminal();
  setHandler(sig, SIG_DFL);
  raise(sig);
}

// The first Ctrl-C asks the main loop to end; a second one before it has
// done so ends the program at once.
void onInterrupt(int sig) {
  const int saved = errno;
  if (gInterrupted.exchange(1) != 0) {
    onFatal(sig);
  } else {
    wake();
  }
  errno = saved;
}

void onStop(int) {
  const int saved = errno;
  const bool wasActive = gActive.load() != 0;
  restoreTerminal();
  // Stop for real: default action, and unblocked, since a handler runs with
  // its own signal blocked and a blocked SIGTSTP would only stay pending.
  setHandler(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued.
  setHandler(SIGTSTP, onStop);
  if (wasActive) enterTerminal(TCSANOW);
  gResumed = 1;
  wake();
  errno = saved;
}

// Also after a stop that could not be caught (SIGSTOP): whoever ran in the
// meantime may have changed the modes, so they are set again.
void onContinue(int) {
  const int saved = errno;
  if (gActive.load() != 0) enterTerminal(TCSANOW);
  gResumed = 1;
  wake();
  errno = saved;
}

void onResize(int) {
  const int saved = errno;
  gResized = 1;
  wake();
  errno = saved;
}

// An uncaught exception: restore first, so that the message the previous
// handler prints lands on the normal screen.
[[noreturn]] void onTerminate() {
  restoreTerminal();
  if (gPreviousTerminate) gPreviousTerminate();
  std::abort();
}

bool isFault(int sig) {
  for (int f : kFaultSignals)
    if (f == sig) return true;
  return false;
}

// Keeps the previous handler, then sets ours. An ending signal that was
// ignored when the program started stays ignored, as a parent (nohup, a
// shell running a background job) meant it to be.
void replaceHandler(int sig, void (*handler)(int), bool keepIgnored) {
  if (sig <= 0 || sig >= NSIG || sigaction(sig, nullptr, &gPrevious[sig]) != 0) return;
  if (keepIgnored && gPrevious[sig].sa_handler == SIG_IGN) return;
  gReplaced[sig] = true;
  setHandler(sig, handler);
}

void installHandlers() {
  stack_t ss{};
  ss.ss_sp = gSignalStack;
  ss.ss_size = sizeof gSignalStack;
  sigaltstack(&ss, &gPreviousStack);
  for (int sig : kEndingSignals) replaceHandler(sig, onFatal, !isFault(sig));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) replaceHandler(sig, onFatal, true);
  replaceHandler(SIGINT, onInterrupt, false);
  replaceHandler(SIGTSTP, onStop, false);
  replaceHandler(SIGCONT, onContinue, false);
  replaceHandler(SIGWINCH, onResize, false);
  gPreviousTerminate = std::set_terminate(onTerminate);
  // exit() from anywhere runs no destructor of ours, but this.
  static const bool registered = [] { return std::atexit(restoreTerminal) == 0; }();
  (void)registered;
}

void uninstallHandlers() {
  std::set_terminate(gPreviousTerminate);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (gReplaced[sig]) sigaction(sig, &gPrevious[sig], nullptr);
    gReplaced[sig] = false;
  }
  sigaltstack(&gPreviousStack, nullptr);
}

termios rawModes(const termios& original) {
  termios t = original;
  // Input: no SIGINT from a break, CR stays CR (RETURN is 13), no parity
  // check, all eight bits kept (UTF-8), and Ctrl-S / Ctrl-Q are not flow
  // control, which would freeze the output.
  t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // Output: sent byte for byte; the renderer never writes a line feed.
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cflag |= CS8;
  // No echo, bytes as they come rather than lines, no Ctrl-V quoting. ISIG
  // stays on: Ctrl-C, Ctrl-Z and Ctrl-\ are signals, handled above.
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // A read never waits: it returns what is there, or nothing. The loop polls
  // first, but the bytes poll saw can be gone by the read (Ctrl-C and Ctrl-Z
  // discard the typed-ahead input), and a waiting read, restarted after the
  // signal's handler, would hold the loop until the next key: Ctrl-C would
  // not end the program, nor would going on after Ctrl-Z redraw it.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

NotATerminal::NotATerminal()
    : std::runtime_error(
          "標準入力と標準出力が端末ではありません。端末の中で起動してください。\n"
          "Standard input and output must be a terminal: run bestiaron in one.") {}

Terminal::Terminal() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw NotATerminal();
  if (gExists) throw std::logic_error("only one Terminal at a time");
  if (tcgetattr(STDIN_FILENO, &gOriginal) != 0) throw NotATerminal();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category(),
                            "cannot prepare the terminal (a pipe for its signals)");
  gWakeRead = fds[0];
  gWakeWrite = fds[1];
  gExists = true;
  gResized = gResumed = gInterrupted = 0;
  gRaw = rawModes(gOriginal);
  installHandlers();
  // Typed-ahead bytes from before the program started are dropped.
  enterTerminal(TCSAFLUSH);
}

Terminal::~Terminal() {
  if (!done_) finish();
}

void Terminal::finish(const std::vector<std::string>& lines, unsigned bells) {
  if (done_) return;
  done_ = true;
  restoreTerminal();
  for (const std::string& line : lines) {
    writeAll(STDOUT_FILENO, line.data(), line.size());
    writeAll(STDOUT_FILENO, "\n", 1);
  }
  for (unsigned i = 0; i < bells; ++i) writeAll(STDOUT_FILENO, "\a", 1);
  uninstallHandlers();
  close(gWakeRead);
  close(gWakeWrite);
  gWakeRead = gWakeWrite = -1;
  gExists = false;
}

void Terminal::write(std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  while (n > 0) {
    const ssize_t w = ::write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        poll(&out, 1, -1);
        continue;
      }
      throw TerminalClosed();
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

TerminalSize Terminal::size() const {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
    return TerminalSize{};
  return TerminalSize{ws.ws_row, ws.ws_col};
}

int Terminal::inputFd() const { return STDIN_FILENO; }

int Terminal::wakeFd() const { return gWakeRead; }

TerminalEvents Terminal::takeEvents() {
  char buf[64];
  while (read(gWakeRead, buf, sizeof buf) > 0) {
  }
  TerminalEvents e;
  e.resized = gResized.exchange(0) != 0;
  e.resumed = gResumed.exchange(0) != 0;
  e.interrupted = gInterrupted.load() != 0;  // stays set: a second Ctrl-C ends at once
  return e;
}

}  // namespace bestiaron
