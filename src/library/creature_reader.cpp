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
#include <cstring>

#include "text/sjis.h"

namespace bestiaron {

namespace {

constexpr int kEnd = -1;
constexpr unsigned char kCtrlZ = 0x1A;

constexpr std::array<std::string_view, 11> kKeys = {
    "nam:", "abi:", "mov:", "typ:", "ap1:", "ap2:", "arm:", "ar2:", "skl:", "sk%:", "dat:"};

bool isKey(std::string_view token) { return isKeyLine(token); }

// The bytes that end a token: a number's ends at a blank, a comma or a
// line end, a text's at a comma or a line end, a quoted text's at its
// closing quote or a line end. A 1Ah ends them all (the reader stops
// before it).
constexpr std::array<bool, 256> stopsAt(std::string_view bytes) {
  std::array<bool, 256> stops{};
  for (char c : bytes) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}
constexpr auto kNumberStops = stopsAt(" ,\r");
constexpr auto kTextStops = stopsAt(",\r");
constexpr auto kQuotedStops = stopsAt("\"\r");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Collects the digits of a numeric token and turns them into a float. Only
// the digits that can matter are kept, so a token of any length costs a
// bounded amount of memory.
class NumberText {
 public:
  // FLT_MAX has 39 digits; 40 significant whole digits always overflow.
  static constexpr std::size_t kMaxWholeDigits = 40;
  // Far more fraction digits than any float can tell apart.
  static constexpr std::size_t kMaxFractionDigits = 1000;
  // The sign, the whole digits, and the point and fraction digits once there
  // are any: the text from_chars reads.
  static constexpr std::size_t kMaxLength = 1 + kMaxWholeDigits + 2 + kMaxFractionDigits;

  // `text` holds kMaxLength bytes.
  explicit NumberText(char* text) : text_(text) {}

  // The next bytes of the token.
  void feed(std::string_view run) {
    const char* p = run.data();
    const char* const end = p + run.size();
    if (p == end || state_ == State::Done) return;
    if (state_ == State::Start) {
      state_ = State::Sign;
      if (*p == '+' || *p == '-') {
        if (*p == '-') text_[length_++] = '-';
        if (++p == end) return;
      }
    }
    if (state_ != State::Fraction) {
      for (; p != end && isDigit(*p); ++p) {
        state_ = State::Whole;
        sawDigit_ = true;
        if (*p == '0' && whole_ == 0) continue;  // leading zeros change nothing
        if (whole_ < kMaxWholeDigits) {
          text_[length_++] = *p;
          ++whole_;
        } else {
          tooLarge_ = true;
        }
      }
      if (p == end) return;
      if (*p != '.') {
        state_ = State::Done;
        return;
      }
      state_ = State::Fraction;
      ++p;
    }
    for (; p != end && isDigit(*p); ++p) {
      sawDigit_ = true;
      if (fraction_ == kMaxFractionDigits) continue;
      if (fraction_++ == 0) {
        if (whole_ == 0) text_[length_++] = '0';
        text_[length_++] = '.';
      }
      text_[length_++] = *p;
    }
    if (p != end) state_ = State::Done;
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
  enum class State { Start, Sign, Whole, Fraction, Done };
  State state_ = State::Start;
  bool sawDigit_ = false;
  bool tooLarge_ = false;
  char* text_;
  std::size_t length_ = 0;
  std::size_t whole_ = 0;
  std::size_t fraction_ = 0;
};

// The first bytes of a value, to tell a key line read as a value.
class Head {
 public:
  void add(std::string_view run) {
    const std::size_t n = std::min(run.size(), sizeof bytes_ - length_);
    std::memcpy(bytes_ + length_, run.data(), n);
    length_ += n;
  }
  std::string_view view() const { return {bytes_, length_}; }

 private:
  char bytes_[5];
  std::size_t length_ = 0;
};

}  // namespace

// The first kMaxKeptText + 1 bytes of a token, one byte more than is kept:
// whether the last kept byte starts a two-byte character that the cut
// splits depends on the byte after it. A view of the block while the token
// lies in one, as almost every token does; copied when its block is
// replaced before the token has been shown (it spans blocks, or the blanks
// after it end the block).
class CreatureReader::TokenBytes {
 public:
  // Held by `reader` until this ends: the reader copies it before it reads
  // the next block.
  explicit TokenBytes(CreatureReader& reader) : reader_(reader) { reader_.token_ = this; }
  ~TokenBytes() { reader_.token_ = nullptr; }
  TokenBytes(const TokenBytes&) = delete;
  TokenBytes& operator=(const TokenBytes&) = delete;

  void add(std::string_view run) {
    if (size_ == 0 && !copied_) {
      bytes_ = run.substr(0, kHeld);
    } else {
      copy();
      copy_.append(run.substr(0, kHeld - std::min(kHeld, copy_.size())));
      bytes_ = copy_;
    }
    size_ += run.size();
  }
  void copy() {
    if (copied_) return;
    copy_.assign(bytes_);
    bytes_ = copy_;
    copied_ = true;
  }
  // The whole characters of the first kMaxKeptText bytes of the token's
  // first `size` bytes.
  std::string_view kept(std::size_t size) const {
    const std::string_view held = bytes_.substr(0, size);
    return held.size() > kMaxKeptText ? sjis::cut(held, kMaxKeptText) : held;
  }
  std::string_view kept() const { return kept(size_); }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::size_t kHeld = kMaxKeptText + 1;
  CreatureReader& reader_;
  std::string_view bytes_;
  std::string copy_;
  bool copied_ = false;
  std::size_t size_ = 0;  // of the whole token
};

namespace {

// A text cut to `keep` bytes, held one byte longer: only whole characters
// are kept.
void cutKept(std::string& text, std::size_t keep) {
  if (text.size() > keep) text.resize(sjis::cut(text, keep).size());
}

}  // namespace

CreatureReader::CreatureReader(const ByteSource& source, std::uint64_t offset, std::uint32_t line)
    : file_(source.name()), blockStart_(offset), line_(line) {
  try {
    stream_ = source.open(offset);
  } catch (const ByteReadError& e) {
    throw CreatureFileError(CreatureFileError::Kind::Unreadable, file_, line, creature_, e.what());
  }
}

bool CreatureReader::fill() {
  if (ended_) return false;
  if (token_ != nullptr) token_->copy();
  blockStart_ += block_.size();
  pos_ = 0;
  try {
    block_ = stream_->next();
  } catch (const ByteReadError& e) {
    block_ = {};
    end_ = 0;
    ended_ = true;  // the failure is held: nothing more is read
    fail(CreatureFileError::Kind::Unreadable, line_, e.what());
    return false;
  }
  if (block_.empty()) {
    end_ = 0;
    ended_ = true;
    return false;
  }
  const void* ctrlZ = std::memchr(block_.data(), kCtrlZ, block_.size());
  end_ = ctrlZ != nullptr
             ? static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - block_.data())
             : block_.size();
  if (watcher_ != nullptr) watcher_->seen(block_);
  return true;
}

void CreatureReader::readToEnd() {
  pos_ = block_.size();
  while (fill()) pos_ = block_.size();
}

int CreatureReader::peekPastBlock() {
  for (;;) {
    if (pos_ < end_) return static_cast<unsigned char>(block_[pos_]);
    if (pos_ < block_.size()) {
      // A 1Ah: nothing after it is read. Drop the rest of the block, read no
      // more.
      ended_ = true;
      block_ = block_.substr(0, pos_);
      end_ = pos_;
      return kEnd;
    }
    if (!fill()) return kEnd;
  }
}

template <typename Take>
void CreatureReader::readRun(const std::array<bool, 256>& stops, Take&& take) {
  while (peek() != kEnd) {
    const char* const start = block_.data() + pos_;
    const char* const end = block_.data() + end_;
    const char* p = start;
    while (p != end && !stops[static_cast<unsigned char>(*p)]) ++p;
    pos_ += static_cast<std::size_t>(p - start);
    take(std::string_view(start, static_cast<std::size_t>(p - start)));
    if (p != end) return;
  }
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
  if (cut) *cut = false;
  if (failed()) return {};
  if (peek() == kEnd) {
    failEndOfFile(what);
    return {};
  }
  const std::uint32_t lineOfText = line_;
  atLineStart_ = false;  // until its line end is met
  std::string text;
  while (peek() != kEnd) {
    // The line end: memchr, since a scan reads every byte of the file here.
    const char* start = block_.data() + pos_;
    const std::size_t rest = end_ - pos_;
    const void* cr = std::memchr(start, '\r', rest);
    const std::size_t n =
        cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : rest;
    const std::size_t room = keep + 1 - std::min(keep + 1, text.size());
    text.append(start, std::min(room, n));
    pos_ += n;
    if (cr != nullptr) {
      consumeLineEnd();
      break;
    }
  }
  if (failed()) return {};
  const bool longer = text.size() > keep;
  cutKept(text, keep);
  if (cut) *cut = longer;
  if (valueWatcher_ != nullptr)
    valueWatcher_->read({ReadValue::Kind::WholeLine, what, lineOfText, text});
  return text;
}

bool CreatureReader::readLineIs(std::string_view text) {
  // The common case: the line and its CR in the block at hand, no 1Ah
  // before them.
  if (pos_ < end_) {
    const char* start = block_.data() + pos_;
    const void* cr = std::memchr(start, '\r', end_ - pos_);
    if (cr != nullptr) {
      const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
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
  if (failed()) return 0;
  bool fromLineStart = atLineStart_;
  skipBlanks();
  if (peek() == kEnd) {
    failEndOfFile(what);
    return 0;
  }
  valueLine_ = line_;
  // A copy: the blanks after the token may end its block.
  std::array<char, kPlainNumberBytes> plain;
  float v = 0;
  if (const std::size_t length = takePlainNumber(v, plain.data())) {
    atLineStart_ = false;
    endValue();
    if (failed()) return 0;
    if (valueWatcher_ != nullptr)
      valueWatcher_->read({ReadValue::Kind::Number, what, valueLine_,
                           std::string_view(plain.data(), length), false, true, v});
    return v;
  }
  static_assert(sizeof numberText_ == NumberText::kMaxLength);
  NumberText number(numberText_.data());
  Head head;
  // All that a value watcher is shown of the token.
  TokenBytes watched(*this);
  readRun(kNumberStops, [&](std::string_view run) {
    number.feed(run);
    head.add(run);
    if (valueWatcher_ != nullptr) watched.add(run);
  });
  atLineStart_ = false;
  endValue();
  if (failed()) return 0;
  if (fromLineStart && atLineStart_ && isKey(head.view()) && swallowedKeyLine_ == 0)
    swallowedKeyLine_ = valueLine_;
  const bool held = number.value(v);
  if (valueWatcher_ != nullptr)
    valueWatcher_->read(
        {ReadValue::Kind::Number, what, valueLine_, watched.kept(), false, number.whole(), v});
  if (!held)
    fail(CreatureFileError::Kind::Damaged, valueLine_,
         what.str() + " is a number too large to hold");
  return v;
}

std::size_t CreatureReader::takePlainNumber(float& value, char* bytes) {
  const char* const start = block_.data() + pos_;
  const char* const end = block_.data() + end_;
  const bool minus = *start == '-';
  const char* const digits = start + (minus ? 1 : 0);
  const char* p = digits;
  std::int32_t n = 0;
  for (; p != end && isDigit(*p); ++p) {
    if (p - digits == kPlainDigits) return 0;
    n = n * 10 + (*p - '0');
  }
  if (p == digits || p == end || !kNumberStops[static_cast<unsigned char>(*p)]) return 0;
  const auto length = static_cast<std::size_t>(p - start);
  std::memcpy(bytes, start, length);
  pos_ += length;
  value = minus ? -static_cast<float>(n) : static_cast<float>(n);
  return length;
}

std::string CreatureReader::readText(const ValueName& what) {
  if (failed()) return {};
  bool fromLineStart = atLineStart_;
  skipBlanks();
  if (peek() == kEnd) {
    failEndOfFile(what);
    return {};
  }
  valueLine_ = line_;
  atLineStart_ = false;
  TokenBytes text(*this);
  if (peek() == '"') {
    advance();
    readRun(kQuotedStops, [&](std::string_view run) { text.add(run); });
    if (peek() == '"') {
      advance();
      readRun(kTextStops, [](std::string_view) {});
    }
    endValue();
    if (failed()) return {};
    return watchedText(std::string(text.kept()), what, true);
  }
  Head head;
  // Trailing blanks are not part of the text: it ends after its last other
  // byte.
  std::size_t textEnd = 0;
  readRun(kTextStops, [&](std::string_view run) {
    const std::size_t last = run.find_last_not_of(' ');
    if (last != std::string_view::npos) textEnd = text.size() + last + 1;
    text.add(run);
    head.add(run);
  });
  endValue();
  if (failed()) return {};
  if (fromLineStart && atLineStart_ && isKey(head.view()) && swallowedKeyLine_ == 0)
    swallowedKeyLine_ = valueLine_;
  return watchedText(std::string(text.kept(textEnd)), what, false);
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
  if (!failure_)
    failure_ = std::make_unique<CreatureFileError>(kind, file_, line, creature_, std::move(detail));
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
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c.bytes[0]);
      const char escape[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
      out.append(escape, sizeof escape);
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
