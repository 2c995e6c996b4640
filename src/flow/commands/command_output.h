// What the commands share for their output: counts in words, and the one
// path every command's standard output takes, which writes every byte or
// says why it could not.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace bestiaron {

// "1 creature", "3 creatures", "no creatures".
std::string counted(std::size_t n, std::string_view one, std::string_view many);

// A stream buffer over a file descriptor that writes every byte: it goes on
// after a signal, waits (poll) for a non-blocking descriptor to drain
// instead of failing when its reader is slow, and keeps the cause of the
// first write that failed, after which it writes nothing more.
class OutputBuffer final : public std::streambuf {
 public:
  explicit OutputBuffer(int fd);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The errno of the write that failed; 0 while none has.
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool drain();
  bool writeAll(const char* p, std::size_t n);

  int fd_;
  int failure_ = 0;
  std::unique_ptr<char[]> buffer_;
};

// While it lives, std::cout writes through an OutputBuffer on standard
// output. It first puts /dev/null, opened for reading only, on whichever of
// standard input, output and error is closed: a file the command opens then
// never takes the place of one of them (a creature file, a picture being
// saved, written to as if it were the output), and a write to a closed
// output still fails (EBADF), so that it is reported.
class StandardOutput {
 public:
  StandardOutput();
  ~StandardOutput();  // flushes, and gives std::cout its own buffer back
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

 private:
  OutputBuffer buffer_;
  std::streambuf* previous_;
};

// Flushes `out`: true when some of it was lost, by this write or an earlier
// one (a full disk, a closed output, a reader gone). A command that finds
// its output lost stops with kExitBadFile; runCommandLine says why.
bool outputLost(std::ostream& out);

// Writes a command's whole report to `out`: false when some of it was lost.
bool writeReport(std::ostream& out, std::string_view report);

// The one place that tells of lost output: the exit status of `command`,
// which returned `status`, once `out` is flushed. When some of the output
// was lost, says "COMMAND: could not write the output: CAUSE" on `err`, and
// a status of 0 becomes kExitBadFile.
int finishCommandOutput(int status, std::ostream& out, std::ostream& err, std::string_view command);

}  // namespace bestiaron
