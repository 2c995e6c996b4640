// The terminal class on a real pseudo-terminal: a forked child enters raw
// mode and waits for keys; the parent types at it, resizes it, signals it,
// and checks the line's modes afterwards through the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/codec.h"
#include "ui/terminal/terminal.h"
#include "ui/terminal/terminal_keys.h"

namespace bestiaron {
namespace {

constexpr int kWaitMs = 5000;  // generous: these only time out when something is broken
constexpr char kLeave[] = "\x1b[?1049l";

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc);
}

// A child process on a fresh pseudo-terminal of its own, running `body`
// (whose result is the child's exit status).
class PtyChild {
 public:
  explicit PtyChild(const std::function<int()>& body, unsigned short rows = 25,
                    unsigned short columns = 80) {
    winsize ws{rows, columns, 0, 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
      ADD_FAILURE() << "openpty";
      return;
    }
    tcgetattr(master_, &original);
    std::fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      close(master_);
      if (login_tty(slave_) != 0) _exit(90);
      int status = 91;
      try {
        status = body();
      } catch (...) {
        status = 92;
      }
      _exit(status);
    }
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~PtyChild() {
    if (pid > 0 && !exited_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  // Reads what the child wrote until `needle` turns up after `from`.
  bool waitFor(const std::string& needle, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (output.find(needle, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      drain(20);
    }
    return true;
  }

  // The child's wait status, or nothing if it did not end in time.
  std::optional<int> waitExit() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited_ = true;
        drain(0);
        return status;
      }
      drain(10);
    }
    return std::nullopt;
  }

  void send(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  void resize(unsigned short rows, unsigned short columns) {
    winsize ws{rows, columns, 0, 0};
    ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the child
  }

  termios modes() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }

  pid_t pid = -1;
  termios original{};
  std::string output;

 private:
  void drain(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buf[4096];
    ssize_t n;
    while ((n = read(master_, buf, sizeof buf)) > 0)
      output.append(buf, static_cast<std::size_t>(n));
  }

  int master_ = -1, slave_ = -1;
  bool exited_ = false;
};

std::string hex(const std::string& key) {
  std::string out;
  char b[4];
  for (unsigned char c : key) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// The child's program: shows READY and, for each key, a row "KEY n=hex".
int echoKeys() {
  try {
    Terminal terminal;
    TerminalKeySource keys(terminal, ColourMode::Colours256);
    Screen screen;
    screen.print("READY");
    for (int n = 1;; ++n) {
      const std::string k = keys.waitForKey(screen);
      screen.locate(1 + n % 24, 1);
      screen.print("KEY" + std::to_string(n) + "=" + hex(k) + ".");
    }
  } catch (const Interrupted& e) {
    return e.status;
  } catch (const TerminalClosed&) {
    return 3;
  }
}

void expectRaw(const termios& t) {
  EXPECT_FALSE(t.c_lflag & ECHO);
  EXPECT_FALSE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ISIG);
  EXPECT_FALSE(t.c_iflag & (ICRNL | IXON));
  EXPECT_FALSE(t.c_oflag & OPOST);
}

// The child's program for the ways out that are failures: waits for a key,
// then faults, throws past noexcept or calls exit() as the key says.
void (*volatile thrower)() = [] { throw std::runtime_error("boom"); };
void failNoexcept() noexcept { thrower(); }

int failOnKey() {
  rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);  // no core files from the signals that make them
  Terminal terminal;
  TerminalKeySource keys(terminal, ColourMode::Colours16);
  Screen screen;
  screen.print("READY");
  const std::string k = keys.waitForKey(screen);
  if (k == "s") {
    // A page that may not be touched: a real fault, which the sanitizers do
    // not catch first as they would a null pointer.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  }
  if (k == "x") failNoexcept();
  if (k == "e") std::exit(7);
  return 1;
}

TEST(TerminalPty, EveryWayOutRestoresTheModes) {
  struct Case {
    const char* name;
    int signal;         // sent to the child, or 0
    const char* key;    // typed at the child, or nullptr
    int deathSignal;    // how it must end: by this signal, or
    int exitStatus;     // with this status
    const char* after;  // printed after the terminal was left
  };
  const Case cases[] = {
      {"SIGTERM", SIGTERM, nullptr, SIGTERM, 0, nullptr},
      {"SIGHUP", SIGHUP, nullptr, SIGHUP, 0, nullptr},
      {"SIGQUIT", SIGQUIT, nullptr, SIGQUIT, 0, nullptr},
      {"SIGABRT", SIGABRT, nullptr, SIGABRT, 0, nullptr},
      {"SIGSEGV", SIGSEGV, nullptr, SIGSEGV, 0, nullptr},
      {"a real fault", 0, "s", SIGSEGV, 0, nullptr},
      {"an uncaught exception", 0, "x", SIGABRT, 0, "terminate called"},
      {"exit()", 0, "e", 0, 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyChild child(failOnKey);
    ASSERT_TRUE(child.waitFor("READY"));
    expectRaw(child.modes());
    if (c.signal) kill(child.pid, c.signal);
    if (c.key) child.send(c.key);
    const auto status = child.waitExit();
    ASSERT_TRUE(status);
    if (c.deathSignal) {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.deathSignal) << *status;
    } else {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.exitStatus) << *status;
    }
    EXPECT_TRUE(sameModes(child.modes(), child.original));
    const std::size_t left = child.output.find(kLeave, child.output.find("READY"));
    EXPECT_NE(left, std::string::npos);
    if (c.after) {
      EXPECT_NE(child.output.find(c.after, left), std::string::npos) << child.output;
    }
  }
}

TEST(TerminalPty, CtrlCEndsWithStatus130) {
  PtyChild child(echoKeys);
  ASSERT_TRUE(child.waitFor("READY"));
  child.send("\x03");
  const auto status = child.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
  EXPECT_TRUE(sameModes(child.modes(), child.original));
  EXPECT_NE(child.output.find(kLeave), std::string::npos);
}

TEST(TerminalPty, KeysArriveDecoded) {
  PtyChild child(echoKeys);
  ASSERT_TRUE(child.waitFor("READY"));
  child.send("\x1b[6~");
  EXPECT_TRUE(child.waitFor("KEY1=0051."));
  child.send("\r");
  EXPECT_TRUE(child.waitFor("KEY2=0D."));
  child.send("\x1b");  // alone: the time-out settles it
  EXPECT_TRUE(child.waitFor("KEY3=1B."));
  child.send("\x1bOB");
  EXPECT_TRUE(child.waitFor("KEY4=0050."));
  kill(child.pid, SIGTERM);
  EXPECT_TRUE(child.waitExit());
}

TEST(TerminalPty, ResizeShowsTheMessageThenRedraws) {
  PtyChild child(echoKeys);
  ASSERT_TRUE(child.waitFor("READY"));
  std::size_t mark = child.output.size();
  child.resize(20, 60);
  ASSERT_TRUE(child.waitFor("The terminal is too small.", mark));
  EXPECT_TRUE(child.waitFor("(now 60 x 20)", mark));
  EXPECT_TRUE(child.waitFor("端末が小さすぎます。", mark));
  mark = child.output.size();
  child.resize(24, 80);
  ASSERT_TRUE(child.waitFor("READY", mark));
  // At 24 rows nothing is sent to row 25.
  EXPECT_EQ(child.output.find("\x1b[25", mark), std::string::npos);
  mark = child.output.size();
  child.resize(30, 100);  // every resize redraws
  ASSERT_TRUE(child.waitFor("READY", mark));
  child.send("a");
  EXPECT_TRUE(child.waitFor("KEY1=61.", mark));
  kill(child.pid, SIGTERM);
  EXPECT_TRUE(child.waitExit());
}

TEST(TerminalPty, FinishPrintsOnTheNormalScreen) {
  PtyChild child([] {
    Terminal terminal;
    TerminalKeySource keys(terminal, ColourMode::TrueColour);
    Screen screen;
    screen.print("READY");
    keys.waitForKey(screen);
    screen.clearAll();
    screen.locate(3, 1);
    screen.print(sjis::lit("このクリーチャーファイルは異常です。"));
    screen.locate(5, 4);
    screen.print("bye");
    screen.beep();
    keys.finish(screen);
    return 0;
  });
  ASSERT_TRUE(child.waitFor("READY"));
  child.send("\r");
  const auto status = child.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_TRUE(sameModes(child.modes(), child.original));
  const std::size_t left = child.output.rfind(kLeave);
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(child.output.substr(left + sizeof kLeave - 1),
            "このクリーチャーファイルは異常です。\r\n   bye\r\n\a");
}

// Ctrl-Z stops the program with the modes restored, and going on redraws.
// A process stops on SIGTSTP only outside an orphaned process group, so the
// program runs in a grandchild, in a foreground group of its own, with the
// child standing in for the shell.
TEST(TerminalPty, CtrlZSuspendsAndResumeRedraws) {
  PtyChild child([] {
    const pid_t program = fork();
    if (program == 0) {
      signal(SIGTTOU, SIG_IGN);
      setpgid(0, 0);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      _exit(echoKeys());
    }
    setpgid(program, program);
    const std::string pidText = "<<PID=" + std::to_string(program) + ">>";
    [[maybe_unused]] ssize_t w = write(STDOUT_FILENO, pidText.data(), pidText.size());
    for (;;) {
      int status = 0;
      if (waitpid(program, &status, WUNTRACED) != program) return 93;
      if (WIFSTOPPED(status)) {
        w = write(STDOUT_FILENO, "<<STOPPED>>", 11);
        continue;
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    }
  });
  ASSERT_TRUE(child.waitFor(">>"));
  const std::size_t at = child.output.find("<<PID=");
  ASSERT_NE(at, std::string::npos);
  const pid_t program = std::stoi(child.output.substr(at + 6));
  ASSERT_TRUE(child.waitFor("READY"));
  expectRaw(child.modes());

  std::size_t mark = child.output.size();
  child.send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(child.waitFor("<<STOPPED>>", mark));
  EXPECT_TRUE(sameModes(child.modes(), child.original));
  EXPECT_NE(child.output.find(kLeave, mark), std::string::npos);

  mark = child.output.size();
  kill(program, SIGCONT);
  ASSERT_TRUE(child.waitFor("READY", mark));
  expectRaw(child.modes());
  child.send("\x03");
  const auto status = child.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 130) << *status;
  EXPECT_TRUE(sameModes(child.modes(), child.original));
}

// Ctrl-C and Ctrl-Z discard the typed-ahead input. When that happens after
// poll has seen a key and before it is read, the read must come back at
// once: a read that waited would hold the program until the next key.
TEST(TerminalPty, AReadOfDiscardedInputReturnsAtOnce) {
  PtyChild child([] {
    Terminal terminal;
    [[maybe_unused]] ssize_t w = write(STDOUT_FILENO, "READY", 5);
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, kWaitMs) != 1) return 3;
    tcflush(STDIN_FILENO, TCIFLUSH);  // what Ctrl-C does to the input
    alarm(2);                         // a read that waits dies here
    char b;
    return read(STDIN_FILENO, &b, 1) == 0 ? 0 : 4;
  });
  ASSERT_TRUE(child.waitFor("READY"));
  child.send("x");
  const auto status = child.waitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST(TerminalPty, NotATerminal) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    try {
      Terminal terminal;
    } catch (const NotATerminal&) {
      _exit(2);
    } catch (...) {
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
}  // namespace bestiaron
