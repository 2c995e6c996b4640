// The terminal's key source: draw, then wait for the keyboard or a signal.
#include "ui/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace bestiaron {

namespace {

int heightFor(TerminalSize size) {
  return size.rows > kScreenRows - 1 ? kScreenRows : kScreenRows - 1;
}

}  // namespace

bool bigEnough(TerminalSize size) {
  return size.rows >= kScreenRows - 1 && size.columns >= kScreenColumns;
}

// Short lines, so that most of it shows even on a very small terminal (no
// autowrap); no character of ambiguous width, whose width we cannot know.
std::string tooSmallMessage(TerminalSize size) {
  const std::string now = std::to_string(size.columns) + " x " + std::to_string(size.rows);
  const std::string lines[] = {
      "端末が小さすぎます。",
      "横 80 桁、縦 24 行以上に",
      "広げてください。",
      "（いまは " + now + "）",
      "",
      "The terminal is too small.",
      "Please make it at least",
      "80 columns by 24 rows",
      "(now " + now + ").",
  };
  std::string out = "\x1b[0m\x1b[2J";
  int row = 1;
  for (const std::string& line : lines) {
    out += "\x1b[" + std::to_string(row++) + "H";
    out += line;
  }
  return out;
}

int escapeDelayFrom(const char* escdelay) {
  constexpr int kMaxEscapeDelayMs = 60000;
  if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscapeDelayMs;
  int ms = 0;
  for (const char* p = escdelay; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return kDefaultEscapeDelayMs;
    ms = ms * 10 + (*p - '0');
    if (ms > kMaxEscapeDelayMs) return kDefaultEscapeDelayMs;
  }
  return ms;
}

TerminalKeySource::TerminalKeySource(Terminal& terminal, ColourMode mode, int escapeDelayMs)
    : terminal_(terminal), renderer_(mode), escapeDelayMs_(escapeDelayMs), size_(terminal.size()) {
  renderer_.setHeight(heightFor(size_));
}

void TerminalKeySource::takeEvents() {
  const TerminalEvents e = terminal_.takeEvents();
  if (e.interrupted) throw Interrupted{};
  if (e.resized) {
    size_ = terminal_.size();
    messageShown_ = false;
    renderer_.setHeight(heightFor(size_));  // and a full redraw: the terminal may have reflowed
  }
  if (e.resumed) {
    messageShown_ = false;
    renderer_.invalidate();
  }
}

void TerminalKeySource::show(const Screen& screen) {
  if (!bigEnough(size_)) {
    if (!messageShown_) terminal_.write(tooSmallMessage(size_));
    messageShown_ = true;
    renderer_.invalidate();
    return;
  }
  const std::string frame = renderer_.render(screen);
  if (!frame.empty()) terminal_.write(frame);
}

void TerminalKeySource::readInput(bool hungUp) {
  char buf[1024];
  const ssize_t n = read(terminal_.inputFd(), buf, sizeof buf);
  if (n == 0) {
    // Nothing: the input was discarded since poll, or the terminal is gone.
    if (hungUp) throw TerminalClosed();
    return;
  }
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    throw TerminalClosed();  // EIO: the terminal has hung up
  }
  for (std::string& k : parser_.feed(std::string_view(buf, static_cast<std::size_t>(n))))
    keys_.push_back(std::move(k));
  escapeDeadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(escapeDelayMs_);
}

// Forever without a held ESC; else what is left of the escape delay, so that
// a resize or another wake-up does not start it again.
int TerminalKeySource::pollTimeout() const {
  if (!parser_.pending()) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(escapeDeadline_ -
                                                                 std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void TerminalKeySource::present(const Screen& screen) {
  takeEvents();
  show(screen);
}

void TerminalKeySource::finish(const Screen& last) {
  terminal_.finish(nonBlankRows(last), renderer_.pendingBeeps(last));
}

std::string TerminalKeySource::waitForKey(const Screen& screen) {
  for (;;) {
    takeEvents();
    if (!bigEnough(size_)) keys_.clear();  // typed at a screen the user cannot see
    if (!keys_.empty()) {
      // Keys typed ahead (a paste, key repeat) are answered before a frame
      // is drawn: a frame that the next key replaces at once would cost a
      // whole diff of the screen for nothing.
      std::string k = std::move(keys_.front());
      keys_.pop_front();
      return k;
    }
    show(screen);
    pollfd fds[2] = {{terminal_.inputFd(), POLLIN, 0}, {terminal_.wakeFd(), POLLIN, 0}};
    const int ready = poll(fds, 2, pollTimeout());
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (ready == 0 || (pollTimeout() == 0 && !(fds[0].revents & POLLIN))) {
      // Nothing came after the ESC in time: it was the ESC key on its own.
      for (std::string& k : parser_.timeout()) keys_.push_back(std::move(k));
      continue;
    }
    if (fds[0].revents & POLLIN) {
      readInput((fds[0].revents & POLLHUP) != 0);
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
      throw TerminalClosed();
    }
  }
}

}  // namespace bestiaron
