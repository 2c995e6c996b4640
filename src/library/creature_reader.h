// The byte stream of one creature file: whole lines and the value stream of
// numbers and texts, read in blocks so that memory stays bounded whatever
// the size of the file. Used by the header scan and the record loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "library/byte_source.h"
#include "library/creature_file_error.h"

namespace bestiaron {

// The most bytes kept of one name line, description line or text value; the
// rest of it is read and dropped. A record's texts are shown on an 80-column
// screen, and 255 bytes is also the longest string the old system could hold.
inline constexpr std::size_t kMaxKeptText = 255;

// What a value is, for a message that names it when it is missing or wrong:
// {"the armour of location", 3, 7} names "the armour of location 3 of 7". Made
// into text only for such a message, so that reading a record builds none.
// Its texts are the loader's own constants: `check` keeps the names of a
// record's values after the pass.
struct ValueName {
  ValueName() = default;
  ValueName(const char* name) : text(name) {}  // a plain name, as it stands
  ValueName(std::string_view name) : text(name) {}
  ValueName(const std::string& name) : text(name) {}
  ValueName(std::string_view name, std::int64_t number, std::int64_t of = 0,
            std::string_view after = {})
      : text(name), k(number), n(of), tail(after) {}

  std::string str() const;

  std::string_view text;
  std::int64_t k = 0;  // when above 0: " k" follows the text, and " of n" when n is above 0
  std::int64_t n = 0;
  std::string_view tail;  // and then this
};

// Sees every block of bytes a pass reads, in the order read.
class ByteWatcher {
 public:
  virtual void seen(std::string_view block) = 0;

 protected:
  ~ByteWatcher() = default;
};

// One value as a pass read it, for `check`, which tells from the values
// where a record went out of step and what its sheet will show cut.
struct ReadValue {
  enum class Kind : std::uint8_t { WholeLine, Number, Text };
  Kind kind = Kind::WholeLine;
  ValueName what;          // the value as messages name it
  std::uint32_t line = 0;  // where it began
  // A number's token as the file wrote it, a text without its quotes, a
  // whole line; at most kMaxKeptText bytes.
  std::string_view bytes;
  bool quoted = false;  // a text in double quotes
  // A number token that is a number to its end (or empty); "12abc", "８"
  // and "1e3" are not.
  bool wholeNumber = true;
  float number = 0;  // what a number token reads as
};

// Sees every value a pass reads, in the order read.
class ValueWatcher {
 public:
  virtual void read(const ReadValue& value) = 0;

 protected:
  ~ValueWatcher() = default;
};

class CreatureReader {
 public:
  // A pass over `source` from byte `offset` (from 0), which starts line
  // `line`. Throws CreatureFileError: NotFound when there is no such file,
  // Unreadable for a directory or a file that may not be read.
  explicit CreatureReader(const ByteSource& source, std::uint64_t offset = 0,
                          std::uint32_t line = 1);
  CreatureReader(const CreatureReader&) = delete;
  CreatureReader& operator=(const CreatureReader&) = delete;

  // Every block read from now on is shown to `watcher` too.
  void watch(ByteWatcher& watcher) { watcher_ = &watcher; }
  // Every value read from now on is shown to `watcher`.
  void watchValues(ValueWatcher& watcher) { valueWatcher_ = &watcher; }
  // Reads the rest of the bytes without looking at them: what a watcher
  // should see of the whole file.
  void readToEnd();

  const std::string& file() const { return file_; }
  // The creature named in the errors raised from here on (Shift-JIS).
  void setCreature(std::string name) { creature_ = std::move(name); }

  // True when no byte is left: the end of the file or a byte 1Ah.
  bool atEnd();
  std::uint64_t offset() const { return blockStart_ + pos_; }
  std::uint32_t line() const { return line_; }
  // True when the next value starts a line.
  bool atLineStart() const { return atLineStart_; }

  // Every byte up to the line end (CR, CR LF) or the end of the file, of
  // which at most `keep` bytes are kept; `cut` tells whether more came.
  // Fails with EndOfFile when no byte is left; `what` names what was expected.
  std::string readWholeLine(std::size_t keep, bool* cut, const ValueName& what);

  // Reads a whole line, as readWholeLine does, and tells whether it is
  // exactly `text`: what the header scan asks of every line, answered
  // without making a string of it.
  bool readLineIs(std::string_view text);

  // One numeric value of the value stream (see the file-format notes in
  // creature_reader.cpp). Fails with EndOfFile when the stream ends before it,
  // Damaged when its digits overflow a float.
  float readNumber(const ValueName& what);

  // One text value of the value stream, at most kMaxKeptText bytes kept.
  std::string readText(const ValueName& what);

  // The line where the value read last began, for the checks of the loader.
  std::uint32_t valueLine() const { return valueLine_; }

  // When a value read since the last call was a whole line holding exactly
  // one key (a key line swallowed because a value was missing), its line;
  // else 0. Lets a message say where the stream went out of step.
  std::uint32_t takeSwallowedKeyLine();

  // A failure is held, not thrown, and every read after it reads nothing
  // and shows nothing to the watchers: the caller asks failed() where it
  // matters and takes the failure at the end (the loader returns it, since
  // `check` meets many damaged records and unwinding an exception costs
  // more than reading a record; the scan throws it). A failure to open the
  // source is thrown by the constructor.
  bool failed() const { return failure_ != nullptr; }
  // The failure held, if any.
  std::optional<CreatureFileError> takeFailure() {
    std::optional<CreatureFileError> taken;
    if (failure_) taken.emplace(std::move(*failure_));
    failure_.reset();
    return taken;
  }

  // Holds the failure, unless one is held already.
  void fail(CreatureFileError::Kind kind, std::uint32_t line, std::string detail);

 private:
  // The next byte, or kEnd (-1): a bounds check while the block lasts.
  int peek() { return pos_ < end_ ? static_cast<unsigned char>(block_[pos_]) : peekPastBlock(); }
  int peekPastBlock();
  void advance() { ++pos_; }
  bool fill();
  // Reads the bytes before the next byte that `stops` marks (or a 1Ah, or
  // the end of the bytes), handing them to `take` as one run for each block
  // they lie in.
  template <typename Take>
  void readRun(const std::array<bool, 256>& stops, Take&& take);
  // A number token of at most kPlainDigits digits after an optional minus
  // sign, which ends before the block does: what almost every number of a
  // creature file is, and exact in a float. Reads it into `value`, copies
  // its bytes to `bytes` (room for kPlainNumberBytes) and returns how many;
  // or reads nothing and returns 0, and the token is read as any other.
  static constexpr int kPlainDigits = 7;
  static constexpr std::size_t kPlainNumberBytes = kPlainDigits + 1;
  std::size_t takePlainNumber(float& value, char* bytes);
  void skipBlanks();
  // Consumes a comma or a line end if one comes next.
  void endValue();
  void consumeLineEnd();
  void failEndOfFile(const ValueName& what);
  // Shows a text value to the value watcher, if any, and returns it.
  std::string watchedText(std::string text, const ValueName& what, bool quoted);

  class TokenBytes;

  std::string file_;
  std::string creature_;
  std::unique_ptr<ByteStream> stream_;
  ByteWatcher* watcher_ = nullptr;
  ValueWatcher* valueWatcher_ = nullptr;
  std::string_view block_;  // the bytes read last
  std::size_t pos_ = 0;     // next byte in the block
  // Where reading the block stops: its first 1Ah, else its end. Found once
  // for each block, so that no byte read is checked for it.
  std::size_t end_ = 0;
  std::uint64_t blockStart_ = 0;
  std::uint32_t line_ = 1;
  bool atLineStart_ = true;
  bool ended_ = false;  // end of file or 1Ah met: nothing more is read
  std::uint32_t valueLine_ = 0;
  std::uint32_t swallowedKeyLine_ = 0;
  TokenBytes* token_ = nullptr;  // the token being read, if any
  // Held on the heap: g++ 12 takes an optional of it for a value that may
  // be used uninitialized once the loader is inlined.
  std::unique_ptr<CreatureFileError> failure_;
  // The text of the number being read: the sign, at most 40 whole digits,
  // the point and at most 1000 fraction digits (see NumberText). Kept here,
  // since a number is read at a time.
  std::array<char, 1043> numberText_;
};

// Whether a line's bytes are exactly one of the eleven key lines ("nam:",
// "abi:", ... "dat:").
bool isKeyLine(std::string_view line);

// `bytes` for a message: in double quotes, control bytes as \xNN, at most
// `shown` bytes and then "...", never cutting a two-byte character.
// Shift-JIS.
std::string quoteForMessage(std::string_view bytes, std::size_t shown = 40);

// A number for a message: the shortest text that reads back as the same
// float, so that no digit at fault is hidden (1.0000001, not 1).
std::string numberForMessage(float v);

}  // namespace bestiaron
