// The byte stream of a creature file.
//
// Line ends: CR LF, or CR alone; a LF after a CR belongs to that line end,
// any other LF is an ordinary byte. A byte 1Ah ends the file.
//
// The value stream: a comma and a line end both separate values. A blank is
// the byte 20h; a tab is an ordinary byte.
// - A number: leading blanks skipped; the token runs to a blank, a comma, a
//   line end or the end of the file; blanks after it are skipped and then
//   one comma or one line end is consumed if it comes next. The token reads
//   as far as it makes a number (optional sign, digits, optional fraction,
//   no exponent), else 0; an empty token reads 0.
// - A text: leading blanks skipped; it runs to a comma, a line end or the
//   end of the file, trailing blanks removed, and the comma or line end is
//   consumed. A text starting with a double quote runs to the next double
//   quote and keeps commas and blanks; a quote never spans lines, so an
//   unclosed quote ends at its line end. Bytes between the closing quote and
//   the next comma or line end are dropped, so that one quoted value stays
//   one value.
// The end of the file before any byte of a value is "the file ends inside
// a record".
#include "library/creature_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "text/sjis.h"

namespace bestiaron {

namespace {

constexpr int kEnd = -1;
constexpr unsigned char kCtrlZ = 0x1A;

constexpr std::array<std::string_view, 11> kKeys = {
    "nam:", "abi:", "mov:", "typ:", "ap1:", "ap2:", "arm:", "ar2:", "skl:", "sk%:", "dat:"};

bool isKey(std::string_view token) { return isKeyLine(token); }

// Collects the digits of a numeric token and turns them into a float. Only
// the digits that can matter are kept, so a token of any length costs a
// bounded amount of memory.
class NumberText {
 public:
  void feed(unsigned char c) {
    switch (state_) {
      case State::Start:
        if (c == '+' || c == '-') {
          if (c == '-') text_[length_++] = '-';
          state_ = State::Sign;
          return;
        }
        [[fallthrough]];
      case State::Sign:
      case State::Whole:
        if (c >= '0' && c <= '9') {
          state_ = State::Whole;
          sawDigit_ = true;
          if (c == '0' && whole_ == 0) return;  // leading zeros change nothing
          if (whole_ < kMaxWholeDigits) {
            text_[length_++] = static_cast<char>(c);
            ++whole_;
          } else {
            tooLarge_ = true;
          }
        } else if (c == '.') {
          state_ = State::Fraction;
        } else {
          state_ = State::Done;
        }
        return;
      case State::Fraction:
        if (c >= '0' && c <= '9') {
          sawDigit_ = true;
          if (fraction_ == kMaxFractionDigits) return;
          if (fraction_++ == 0) {
            if (whole_ == 0) text_[length_++] = '0';
            text_[length_++] = '.';
          }
          text_[length_++] = static_cast<char>(c);
        } else {
          state_ = State::Done;
        }
        return;
      case State::Done:
        return;
    }
  }

  // Whether every byte fed was part of the number: true for an empty token
  // too, which reads 0 as the rules say.
  bool whole() const { return state_ == State::Start || (state_ != State::Done && sawDigit_); }

  // The value; false when it overflows a float to infinity.
  bool value(float& out) {
    if (tooLarge_) return false;
    std::size_t length = length_;
    if (whole_ == 0 && fraction_ == 0) text_[length++] = '0';
    float v = 0;
    auto r = std::from_chars(text_, text_ + length, v, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
      if (whole_ > 0) return false;
      v = text_[0] == '-' ? -0.0f : 0.0f;  // too small for a float: underflows to 0
    }
    out = v;
    return true;
  }

 private:
  // FLT_MAX has 39 digits; 40 significant whole digits always overflow.
  static constexpr std::size_t kMaxWholeDigits = 40;
  // Far more fraction digits than any float can tell apart.
  static constexpr std::size_t kMaxFractionDigits = 1000;
  enum class State { Start, Sign, Whole, Fraction, Done };
  State state_ = State::Start;
  bool sawDigit_ = false;
  bool tooLarge_ = false;
  // The sign, the whole digits, and the point and fraction digits once there
  // are any: the text from_chars reads.
  char text_[1 + kMaxWholeDigits + 2 + kMaxFractionDigits];
  std::size_t length_ = 0;
  std::size_t whole_ = 0;
  std::size_t fraction_ = 0;
};

// The first bytes of a value, to tell a key line read as a value.
class Head {
 public:
  void add(int c) {
    if (length_ < sizeof bytes_) bytes_[length_++] = static_cast<char>(c);
  }
  std::string_view view() const { return {bytes_, length_}; }

 private:
  char bytes_[5];
  std::size_t length_ = 0;
};

// A text cut to `keep` bytes, held one byte longer: whether its last kept
// byte starts a two-byte character that the cut splits depends on the byte
// after it. Only whole characters are kept.
void cutKept(std::string& text, std::size_t keep) {
  if (text.size() > keep) text.resize(sjis::cut(text, keep).size());
}

// Appends a byte to a kept text, holding back trailing blanks until a later
// byte shows they are inside the text: the text is trimmed first, then cut
// to kMaxKeptText bytes.
class KeptText {
 public:
  explicit KeptText(bool trimTrailing) : trim_(trimTrailing) {}
  void add(unsigned char c) {
    if (trim_ && c == ' ') {
      ++pendingBlanks_;
      return;
    }
    for (; pendingBlanks_ > 0; --pendingBlanks_) put(' ');
    put(c);
  }
  std::string take() {
    cutKept(text_, kMaxKeptText);
    return std::move(text_);
  }

 private:
  void put(unsigned char c) {
    if (text_.size() <= kMaxKeptText) text_ += static_cast<char>(c);
  }
  bool trim_;
  std::size_t pendingBlanks_ = 0;
  std::string text_;
};

}  // namespace

CreatureReader::CreatureReader(const ByteSource& source, std::uint64_t offset, std::uint32_t line)
    : file_(source.name()), blockStart_(offset), line_(line) {
  try {
    stream_ = source.open(offset);
  } catch (const ByteReadError& e) {
    fail(CreatureFileError::Kind::Unreadable, line, e.what());
  }
}

bool CreatureReader::fill() {
  if (ended_) return false;
  blockStart_ += block_.size();
  pos_ = 0;
  try {
    block_ = stream_->next();
  } catch (const ByteReadError& e) {
    block_ = {};
    fail(CreatureFileError::Kind::Unreadable, line_, e.what());
  }
  if (block_.empty()) {
    ended_ = true;
    return false;
  }
  if (watcher_ != nullptr) watcher_->seen(block_);
  return true;
}

void CreatureReader::readToEnd() {
  pos_ = block_.size();
  while (fill()) pos_ = block_.size();
}

int CreatureReader::peek() {
  if (pos_ == block_.size() && !fill()) return kEnd;
  const auto c = static_cast<unsigned char>(block_[pos_]);
  if (c == kCtrlZ) {
    // Nothing after it is read: drop the rest of the block, read no more.
    ended_ = true;
    block_ = block_.substr(0, pos_);
    return kEnd;
  }
  return c;
}

bool CreatureReader::atEnd() { return peek() == kEnd; }

void CreatureReader::consumeLineEnd() {
  advance();  // the CR
  if (peek() == '\n') advance();
  if (line_ != UINT32_MAX) ++line_;
  atLineStart_ = true;
}

void CreatureReader::skipBlanks() {
  while (peek() == ' ') {
    advance();
    atLineStart_ = false;
  }
}

void CreatureReader::endValue() {
  skipBlanks();
  int c = peek();
  if (c == ',') {
    advance();
    atLineStart_ = false;
  } else if (c == '\r') {
    consumeLineEnd();
  }
}

std::string CreatureReader::readWholeLine(std::size_t keep, bool* cut, const ValueName& what) {
  if (peek() == kEnd) failEndOfFile(what);
  const std::uint32_t lineOfText = line_;
  atLineStart_ = false;  // until its line end is met
  std::string text;
  for (;;) {
    if (pos_ == block_.size() && !fill()) break;
    const auto* start = reinterpret_cast<const unsigned char*>(block_.data()) + pos_;
    const auto* end = reinterpret_cast<const unsigned char*>(block_.data()) + block_.size();
    const unsigned char* p = start;
    // The line end, or a 1Ah before it: memchr, since a scan reads every
    // byte of the file here.
    const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p));
    const auto* lineEnd = cr != nullptr ? static_cast<const unsigned char*>(cr) : end;
    const void* ctrlZ = std::memchr(p, kCtrlZ, static_cast<std::size_t>(lineEnd - p));
    p = ctrlZ != nullptr ? static_cast<const unsigned char*>(ctrlZ) : lineEnd;
    std::size_t n = static_cast<std::size_t>(p - start);
    std::size_t room = keep + 1 - std::min(keep + 1, text.size());
    text.append(reinterpret_cast<const char*>(start), std::min(room, n));
    pos_ += n;
    if (p < end) {
      if (*p == '\r')
        consumeLineEnd();
      else
        peek();  // the 1Ah: ends the file
      break;
    }
  }
  const bool longer = text.size() > keep;
  cutKept(text, keep);
  if (cut) *cut = longer;
  if (valueWatcher_ != nullptr)
    valueWatcher_->read({ReadValue::Kind::WholeLine, what, lineOfText, text});
  return text;
}

bool CreatureReader::readLineIs(std::string_view text) {
  // The common case: the line and its CR in the block at hand, no 1Ah in it.
  if (pos_ < block_.size()) {
    const char* start = block_.data() + pos_;
    const std::size_t rest = block_.size() - pos_;
    const void* cr = std::memchr(start, '\r', rest);
    const std::size_t length =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : rest;
    if (cr != nullptr && std::memchr(start, kCtrlZ, length) == nullptr) {
      const bool same = std::string_view(start, length) == text;
      pos_ += length;
      atLineStart_ = false;
      consumeLineEnd();
      return same;
    }
  }
  bool longer = false;
  return readWholeLine(text.size(), &longer, "a line") == text && !longer;
}

float CreatureReader::readNumber(const ValueName& what) {
  bool fromLineStart = atLineStart_;
  skipBlanks();
  if (peek() == kEnd) failEndOfFile(what);
  valueLine_ = line_;
  NumberText number;
  Head head;
  // All that a value watcher is shown of the token.
  std::string watched;
  for (int c = peek(); c != kEnd && c != ' ' && c != ',' && c != '\r'; c = peek()) {
    number.feed(static_cast<unsigned char>(c));
    head.add(c);
    if (valueWatcher_ != nullptr && watched.size() <= kMaxKeptText) watched += static_cast<char>(c);
    advance();
  }
  atLineStart_ = false;
  endValue();
  if (fromLineStart && atLineStart_ && isKey(head.view()) && swallowedKeyLine_ == 0)
    swallowedKeyLine_ = valueLine_;
  float v = 0;
  const bool held = number.value(v);
  if (valueWatcher_ != nullptr) {
    cutKept(watched, kMaxKeptText);
    valueWatcher_->read(
        {ReadValue::Kind::Number, what, valueLine_, watched, false, number.whole(), v});
  }
  if (!held)
    fail(CreatureFileError::Kind::Damaged, valueLine_,
         what.str() + " is a number too large to hold");
  return v;
}

std::string CreatureReader::readText(const ValueName& what) {
  bool fromLineStart = atLineStart_;
  skipBlanks();
  if (peek() == kEnd) failEndOfFile(what);
  valueLine_ = line_;
  atLineStart_ = false;
  if (peek() == '"') {
    advance();
    KeptText text(false);
    int c;
    for (c = peek(); c != kEnd && c != '"' && c != '\r'; c = peek()) {
      text.add(static_cast<unsigned char>(c));
      advance();
    }
    if (c == '"') {
      advance();
      for (c = peek(); c != kEnd && c != ',' && c != '\r'; c = peek()) advance();
    }
    endValue();
    return watchedText(text.take(), what, true);
  }
  KeptText text(true);
  Head head;
  for (int c = peek(); c != kEnd && c != ',' && c != '\r'; c = peek()) {
    text.add(static_cast<unsigned char>(c));
    head.add(c);
    advance();
  }
  endValue();
  if (fromLineStart && atLineStart_ && isKey(head.view()) && swallowedKeyLine_ == 0)
    swallowedKeyLine_ = valueLine_;
  return watchedText(text.take(), what, false);
}

std::string CreatureReader::watchedText(std::string text, const ValueName& what, bool quoted) {
  if (valueWatcher_ != nullptr)
    valueWatcher_->read({ReadValue::Kind::Text, what, valueLine_, text, quoted});
  return text;
}

std::uint32_t CreatureReader::takeSwallowedKeyLine() {
  std::uint32_t l = swallowedKeyLine_;
  swallowedKeyLine_ = 0;
  return l;
}

void CreatureReader::fail(CreatureFileError::Kind kind, std::uint32_t line, std::string detail) {
  throw CreatureFileError(kind, file_, line, creature_, std::move(detail));
}

void CreatureReader::failEndOfFile(const ValueName& what) {
  // Name the last line of the file, not the empty line after its line end.
  std::uint32_t line = atLineStart_ && line_ > 1 ? line_ - 1 : line_;
  fail(CreatureFileError::Kind::EndOfFile, line,
       "the file ends where " + what.str() + " was expected");
}

std::string ValueName::str() const {
  std::string out(text);
  if (k > 0) out += " " + std::to_string(k);
  if (k > 0 && n > 0) out += " of " + std::to_string(n);
  out += tail;
  return out;
}

bool isKeyLine(std::string_view line) {
  for (auto k : kKeys)
    if (line == k) return true;
  return false;
}

std::string quoteForMessage(std::string_view bytes, std::size_t shown) {
  std::string out = "\"";
  std::size_t i = 0;
  while (i < bytes.size() && i < shown) {
    const sjis::Char c = sjis::charAt(bytes, i);
    // A stray byte too: a lead byte standing alone would take the
    // backslash of an escape after it for its second byte.
    if (c.kind == sjis::CharKind::Control || c.kind == sjis::CharKind::Stray) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c.codePoint));
      out += hex;
    } else {
      out += c.bytes;
    }
    i += c.bytes.size();
  }
  out += '"';
  if (i < bytes.size()) out += "...";
  return out;
}

std::string numberForMessage(float v) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, v);
  return std::string(text, result.ptr);
}

}  // namespace bestiaron
