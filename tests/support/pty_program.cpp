// The executable on a pseudo-terminal, seen through libvterm.
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "support/resource_limits.h"
#include "text/utf8.h"

namespace bestiaron::testing {

namespace {

// Runs the executable on the slave side of a pseudo-terminal and feeds what it writes into a
// libvterm screen that tests query. The constructor forks; afterwards output is read only inside
// pump, which the waiting methods call in a loop, so output_ and the screen stand still between
// such calls. For a ShellJob a process in between, running runAsJob, sends lines through a pipe,
// and readReports turns them into program_, stopped_, exited_ and status_. In the other start
// modes child_ is the program itself and waitExit reaps it directly.
void writeAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// The stand-in for a shell: runs the program as a foreground job and reports
// on `reports` its pid ("P<pid>"), each stop ("S") and its end ("X<status>").
[[noreturn]] void runAsJob(char* const* argv, int reports) {
  // The child moves itself into a new process group and the parent does the same for it below, so
  // the group exists whichever of the two runs first.
  const pid_t program = ::fork();
  if (program == 0) {
    ::close(reports);
    ::setpgid(0, 0);
    ::signal(SIGTTOU, SIG_IGN);  // tcsetpgrp from a background group
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    ::closefrom(3);  // only what a program started from a shell has: 0, 1 and 2
    ::execv(argv[0], argv);
    ::_exit(127);
  }
  ::setpgid(program, program);
  char line[32];
  int n = std::snprintf(line, sizeof line, "P%d\n", static_cast<int>(program));
  writeAll(reports, line, static_cast<std::size_t>(n));
  for (;;) {
    int status = 0;
    // WUNTRACED makes waitpid return for a stop as well as for the end, so the loop goes round
    // once per stop and leaves only when the program has ended.
    if (::waitpid(program, &status, WUNTRACED) != program) {
      if (errno == EINTR) continue;
      ::_exit(93);
    }
    if (WIFSTOPPED(status)) {
      writeAll(reports, "S\n", 2);
      continue;
    }
    // The raw wait status is sent, not the exit code: an exit with code 3 travels as "X768". That
    // way waitExit returns the same kind of value in every start mode.
    n = std::snprintf(line, sizeof line, "X%d\n", status);
    writeAll(reports, line, static_cast<std::size_t>(n));
    ::_exit(0);
  }
}

// The test's environment made the same for every run (an xterm, a UTF-8
// locale, none of the variables that change colours or the escape delay),
// then `changes` applied.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  // Drops existing entries of that name first, comparing with the "=" included so that TERM does
  // not also match TERMINFO. A change without "=" therefore only removes.
  auto apply = [&env](const std::string& change) {
    const std::string name = change.substr(0, change.find('='));
    std::erase_if(
        env, [&](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
    if (change.find('=') != std::string::npos) env.push_back(change);
  };
  for (const char* fixed :
       {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "COLORTERM", "NO_COLOR", "ESCDELAY"})
    apply(fixed);
  for (const std::string& change : changes) apply(change);
  return env;
}

}  // namespace

// Goes member by member, so padding bytes in the structure cannot make equal modes look different.
bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_line == b.c_line &&
         std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b);
}

PtyProgram::PtyProgram(const std::vector<std::string>& args, PtyOptions options)
    : options_(options), vt_(vterm_new(options.rows, options.columns), vterm_free) {
  vterm_set_utf8(vt_.get(), 1);
  screen_ = vterm_obtain_screen(vt_.get());
  vterm_screen_enable_altscreen(screen_, options.alternateScreen ? 1 : 0);
  vterm_screen_reset(screen_, 1);

  // The runner, when there is one, becomes argv[0] and gets the executable as an argument. execv
  // does not search the PATH, hence the absolute path.
  std::vector<std::string> argv = options.runner;
  argv.push_back(BESTIARON_EXE);
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, which must not change or go away before the
  // exec; the null at the end is what execv requires.
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<std::string> env = environmentWith(options.environment);
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  // The pty starts with the same size as the emulator, so the program draws for the screen that is
  // read.
  winsize ws{options.rows, options.columns, 0, 0};
  int slave = -1;
  if (::openpty(&master_, &slave, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error("openpty failed");
  ::tcgetattr(slave, &original_);
  int pipeFds[2] = {-1, -1};
  // Only a ShellJob has a report pipe. Otherwise reports_ stays -1, an entry that poll ignores.
  if (options.start == PtyOptions::Start::ShellJob && ::pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // Empties the stdio buffers so the child does not start with a copy of output the test has still
  // to write.
  std::fflush(nullptr);
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork failed");
  if (child_ == 0) {
    ::close(master_);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(89);
    applyLimits(options.limits);
    environ = cenv.data();
    switch (options.start) {
      case PtyOptions::Start::SessionLeader:
        // login_tty starts a new session, makes the slave its controlling terminal and puts it on
        // descriptors 0 to 2.
        if (::login_tty(slave) != 0) ::_exit(90);
        ::closefrom(3);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
      case PtyOptions::Start::NoControllingTerminal:
        ::setsid();  // a session without a controlling terminal
        // Duplicating a descriptor that is already open does not make the pty the controlling
        // terminal, unlike login_tty above.
        for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
        ::close(slave);
        ::closefrom(3);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
      case PtyOptions::Start::ShellJob:
        ::close(pipeFds[0]);
        if (::login_tty(slave) != 0) ::_exit(90);
        runAsJob(cargv.data(), pipeFds[1]);
    }
    ::_exit(91);
  }
  ::close(slave);
  ::fcntl(master_, F_SETFL, O_NONBLOCK);
  program_ = child_;
  if (options.start == PtyOptions::Start::ShellJob) {
    ::close(pipeFds[1]);
    reports_ = pipeFds[0];
    ::fcntl(reports_, F_SETFL, O_NONBLOCK);
    // The program is a grandchild here, so its pid is unknown until readReports has seen the "P"
    // line; -1 marks that wait.
    program_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (program_ < 0 && std::chrono::steady_clock::now() < deadline) pump(20);
    if (program_ < 0) throw std::runtime_error("the program did not start");
  }
}

PtyProgram::~PtyProgram() {
  // After exited_ is set the pid may already belong to another process, so it gets no signal.
  if (!exited_ && program_ > 0) ::kill(program_, SIGKILL);
  if (child_ > 0) {
    if (child_ != program_) ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (reports_ >= 0) ::close(reports_);
}

void PtyProgram::readReports() {
  char buf[256];
  ssize_t n;
  while ((n = ::read(reports_, buf, sizeof buf)) > 0)
    reportBuffer_.append(buf, static_cast<std::size_t>(n));
  // Handles whole lines only: "P4711\nS" sets program_ and leaves "S" in reportBuffer_ until its
  // newline arrives.
  for (std::size_t end; (end = reportBuffer_.find('\n')) != std::string::npos;) {
    const std::string line = reportBuffer_.substr(0, end);
    reportBuffer_.erase(0, end + 1);
    if (line[0] == 'P') program_ = std::stoi(line.substr(1));
    if (line[0] == 'S') stopped_ = true;
    if (line[0] == 'X') {
      status_ = std::stoi(line.substr(1));
      exited_ = true;
    }
  }
}

void PtyProgram::feedEmulator(const char* bytes, std::size_t n) {
  if (options_.alternateScreen) {
    vterm_input_write(vt_.get(), bytes, n);
    return;
  }
  // New bytes join those kept back earlier, so a sequence split over two reads is found and
  // dropped in one piece.
  held_.append(bytes, n);
  for (const char* sequence : {"\x1b[?1049h", "\x1b[?1049l"})
    for (std::size_t at; (at = held_.find(sequence)) != std::string::npos;)
      held_.erase(at, std::strlen(sequence));
  // A sequence cut between two reads is kept back until it is whole.
  std::size_t keep = held_.rfind('\x1b');
  // Keeps a tail back only if it starts at the last ESC, is shorter than the 8 bytes of a whole
  // sequence and matches its beginning. After "abc\x1b[?10" the emulator gets "abc" and 5 bytes
  // wait; "\x1b[?25" goes through at once.
  if (keep == std::string::npos || held_.size() - keep >= std::strlen("\x1b[?1049h") ||
      std::string_view("\x1b[?1049").substr(0, held_.size() - keep) != held_.substr(keep))
    keep = held_.size();
  vterm_input_write(vt_.get(), held_.data(), keep);
  held_.erase(0, keep);
}

void PtyProgram::pump(int timeoutMs) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {reports_, POLLIN, 0}};
  // A timeout and an interrupted poll both just return; the callers loop against deadlines of
  // their own.
  if (::poll(fds, 2, timeoutMs) <= 0) return;
  if (master_ >= 0) {
    char buf[4096];
    ssize_t n;
    // The master is non-blocking, so this drains what is there and ends when read fails or reports
    // the end.
    while ((n = ::read(master_, buf, sizeof buf)) > 0) {
      output_.append(buf, static_cast<std::size_t>(n));
      feedEmulator(buf, static_cast<std::size_t>(n));
    }
    vterm_screen_flush_damage(screen_);
  }
  if (reports_ >= 0) readReports();
}

void PtyProgram::drainFor(int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) pump(10);
}

std::string PtyProgram::screenText() const {
  int rows = 0, columns = 0;
  vterm_get_size(vt_.get(), &rows, &columns);
  std::string out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns;) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
      if (cell.chars[0] == 0)
        line += ' ';
      else
        for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
          utf8::append(line, cell.chars[k]);
      // A wide character moves on two columns, skipping its second half; the minimum of 1 keeps
      // the loop advancing.
      c += std::max(1, static_cast<int>(cell.width));
    }
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

PtyProgram::ShownCell PtyProgram::cellAt(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ShownCell shown{"", cell.width};
  // This marker must be caught before the loop below, which would append it as a character.
  if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return {"", 0};  // second half
  if (cell.chars[0] == 0) return {" ", 1};
  for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cell.chars[k] != 0; ++k)
    utf8::append(shown.text, cell.chars[k]);
  return shown;
}

bool PtyProgram::waitForOutput(const std::function<bool(const std::string&)>& done,
                               std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds succeeds without
  // reading anything.
  while (!done(output_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(20);
  }
  return true;
}

bool PtyProgram::waitForScreenWhere(const std::function<bool(const std::string&)>& done,
                                    std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done(screenText())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(20);
  }
  return true;
}

bool PtyProgram::waitForScreen(const std::string& text, std::chrono::milliseconds limit) {
  return waitForScreenWhere([&](const std::string& s) { return s.find(text) != std::string::npos; },
                            limit);
}

void PtyProgram::send(const std::string& bytes) {
  if (master_ >= 0) writeAll(master_, bytes.data(), bytes.size());
}

void PtyProgram::resize(unsigned short rows, unsigned short columns) {
  winsize ws{rows, columns, 0, 0};
  ::ioctl(master_, TIOCSWINSZ, &ws);
  // The emulator must follow the pty, or the program would draw for a size the screen does not
  // have.
  vterm_set_size(vt_.get(), rows, columns);
}

void PtyProgram::signal(int sig) { ::kill(program_, sig); }

void PtyProgram::closeTerminal() {
  ::close(master_);
  // With -1, pump and send skip the terminal and the destructor does not close the descriptor
  // twice.
  master_ = -1;
}

termios PtyProgram::modes() const {
  // On Linux the master answers with the modes of the slave's line. Zeroed first, so a failed call
  // gives all zeros.
  termios t{};
  ::tcgetattr(master_, &t);
  return t;
}

std::optional<int> PtyProgram::waitExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (options_.start == PtyOptions::Start::ShellJob) {
      if (exited_) return status_;
    } else {
      int status = 0;
      if (::waitpid(child_, &status, WNOHANG) == child_) {
        exited_ = true;
        // The child is reaped, so the destructor must neither kill nor wait for it.
        child_ = -1;
        // Picks up what the program wrote just before it ended.
        pump(0);
        return status;
      }
    }
    pump(10);
  }
  return std::nullopt;
}

bool PtyProgram::waitStopped(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!stopped_) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pump(20);
  }
  // Cleared so that the next call waits for a new stop; several stops read before a call count as
  // one.
  stopped_ = false;
  return true;
}

}  // namespace bestiaron::testing
