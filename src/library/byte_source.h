// Where the bytes of a creature file come from: the loader reads through
// this interface only, so that every rule of the file format can be tested
// and fuzzed on bytes in memory. The file on disk is creature_file_bytes.h.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace bestiaron {

// One pass over the bytes, from where it was opened to the end.
class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // The next bytes, empty at the end; valid until the next call. Throws
  // ByteReadError when the bytes cannot be read.
  virtual std::string_view next() = 0;
};

// A read that failed after the source was opened; the reader turns it into
// the creature-file error of the line it was reading.
class ByteReadError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Told of each block a pass over a file has read: how far it has come and
// how far it goes. A long read can show its progress, and be ended by the
// user: whatever read() throws ends the pass and goes on up to its caller.
class ReadProgress {
 public:
  virtual ~ReadProgress() = default;
  virtual void read(std::uint64_t done, std::uint64_t size) = 0;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // What messages call the source: a file's path.
  virtual const std::string& name() const = 0;
  // A pass from byte `offset` (from 0) on. Throws CreatureFileError
  // (NotFound, Unreadable) when there is nothing to read, ByteReadError when
  // the offset cannot be reached.
  virtual std::unique_ptr<ByteStream> open(std::uint64_t offset) const = 0;
};

// Bytes the caller keeps in memory for as long as the source is used: for
// tests and fuzzing. A pass hands them over whole, without a copy.
class MemoryBytes final : public ByteSource {
 public:
  MemoryBytes(std::string name, std::string_view bytes) : name_(std::move(name)), bytes_(bytes) {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<ByteStream> open(std::uint64_t offset) const override;

 private:
  std::string name_;
  std::string_view bytes_;
};

}  // namespace bestiaron
