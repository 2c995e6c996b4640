// Counts in words, and standard output written whole or reported lost.
#include "flow/commands/command_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "flow/commands/commands.h"

namespace bestiaron {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

void occupyIfClosed(int fd) {
  // F_GETFD only reads the descriptor's flags, so this tests whether `fd` is open without changing
  // it; EBADF means closed.
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  // The lowest free descriptor: `fd` itself, since those below it are open.
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // When the open landed on `fd` itself it must stay open, as closing it would empty the slot
  // again.
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

// Standard output, once none of the three standard descriptors is closed.
int guardedStandardOutput() {
  // Ascending order matters: with 0 and 1 both closed, 0 is filled first, so the open for 1 cannot
  // land on 0.
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) occupyIfClosed(fd);
  return STDOUT_FILENO;
}

}  // namespace

std::string counted(std::size_t n, std::string_view one, std::string_view many) {
  if (n == 0) return "no " + std::string(many);
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(new char[kBufferSize]) {
  setp(buffer_.get(), buffer_.get() + kBufferSize);
}

bool OutputBuffer::writeAll(const char* p, std::size_t n) {
  if (failure_ != 0) return false;
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w >= 0) {
      // A write may take only part: of 100 bytes with 60 taken, the next turn starts 60 further on
      // with 40 left.
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking output whose reader is slow: wait until it has room.
      pollfd out{fd_, POLLOUT, 0};
      if (::poll(&out, 1, -1) >= 0 || errno == EINTR) continue;
    }
    failure_ = errno;
    return false;
  }
  return true;
}

bool OutputBuffer::drain() {
  const bool ok = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // The buffer is emptied even after a failed write: its bytes are given up, and failure_ keeps
  // the cause.
  setp(buffer_.get(), buffer_.get() + kBufferSize);
  return ok;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // With eof there is no character to store, only the flush; not_eof turns it into a value that
  // does not read as failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize OutputBuffer::xsputn(const char* s, std::streamsize n) {
  const auto size = static_cast<std::size_t>(n);
  // A block that exactly fills the room is still copied. It is at most kBufferSize long, so the
  // cast to int for pbump loses nothing.
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
  }
  // A large block (a roll's) goes out as it is, after what is buffered.
  if (!drain() || !writeAll(s, size)) return 0;
  return n;
}

int OutputBuffer::sync() { return drain() ? 0 : -1; }

StandardOutput::StandardOutput()
    : buffer_(guardedStandardOutput()), previous_(std::cout.rdbuf(&buffer_)) {}

StandardOutput::~StandardOutput() {
  // Flush while std::cout still points at buffer_: OutputBuffer does not drain on destruction, so
  // bytes left in it would be lost.
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

bool outputLost(std::ostream& out) {
  // Bytes still buffered have not reached the descriptor yet, so the flush must precede the test.
  out.flush();
  const auto* buffer = dynamic_cast<const OutputBuffer*>(out.rdbuf());
  return !out || (buffer != nullptr && buffer->failure() != 0);
}

bool writeReport(std::ostream& out, std::string_view report) {
  out.write(report.data(), static_cast<std::streamsize>(report.size()));
  return !outputLost(out);
}

int finishCommandOutput(int status, std::ostream& out, std::ostream& err,
                        std::string_view command) {
  if (!outputLost(out)) return status;
  const auto* buffer = dynamic_cast<const OutputBuffer*>(out.rdbuf());
  err << command << ": could not write the output";
  if (buffer != nullptr) err << ": " << std::strerror(buffer->failure());
  err << '\n';
  return status == kExitOk ? kExitBadFile : status;
}

}  // namespace bestiaron
