// The pieces of a JSON line, appended to a std::string exactly as
// nlohmann::json's dump() writes the same values (compact, UTF-8 kept as it
// is), without building a document: numbers through std::to_chars, texts
// escaped as dump() escapes them, DEL too. A whole value is an integer as
// dump() writes one, also beyond the 64 bits nlohmann's integers hold. A
// Cursor writes the same pieces for a renderer that writes many of them to
// one string.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bestiaron::json {

// `utf8` in double quotes: '"' and '\' escaped, the control characters as
// \b \f \n \r \t or \u00xx, DEL as \u007f (where dump() writes it as it is:
// no control character of a creature file reaches a terminal), everything
// else as it is. The text must be valid UTF-8, as every text of the codec is.
void appendString(std::string& out, std::string_view utf8);

// A whole number.
void appendInteger(std::string& out, std::int64_t v);

// A real: a whole value as an integer with all its digits (12, and 1e20 as
// 100000002004087734272), a fractional one as the shortest decimal that
// reads back as the same float (12.5, 0.3, 1.5e-05), and null for a value
// that is not a number or is infinite, which JSON cannot hold.
void appendNumber(std::string& out, float v);

// The texts of the whole numbers kSmallLow to kSmallHigh, which nearly every
// number of a creature is, each in four bytes (padded with blanks) with its
// length: such a number costs a range check, a load and a store, where
// putInteger tests its sign and its size.
struct SmallNumberText {
  char bytes[4];
  std::uint32_t size;
};
inline constexpr int kSmallLow = -99;
inline constexpr int kSmallHigh = 999;
constexpr std::array<SmallNumberText, kSmallHigh - kSmallLow + 1> makeSmallNumbers() {
  std::array<SmallNumberText, kSmallHigh - kSmallLow + 1> texts{};
  for (int v = kSmallLow; v <= kSmallHigh; ++v) {
    SmallNumberText& t = texts[static_cast<std::size_t>(v - kSmallLow)];
    char digits[4] = {' ', ' ', ' ', ' '};
    int n = 0;
    for (int m = v < 0 ? -v : v; n == 0 || m > 0; m /= 10)
      digits[n++] = static_cast<char>('0' + m % 10);
    std::uint32_t size = 0;
    if (v < 0) t.bytes[size++] = '-';
    while (n > 0) t.bytes[size++] = digits[--n];
    for (std::uint32_t k = size; k < 4; ++k) t.bytes[k] = ' ';
    t.size = size;
  }
  return texts;
}
inline constexpr auto kSmallNumbers = makeSmallNumbers();

// `v`, which lies in kSmallLow..kSmallHigh, at p, which has room for four
// bytes; returns the end.
inline char* putSmall(char* p, int v) {
  const SmallNumberText& t = kSmallNumbers[static_cast<std::size_t>(v - kSmallLow)];
  std::memcpy(p, t.bytes, 4);
  return p + t.size;
}

// The text of index `i` of kSmallNumbers (the number i + kSmallLow) at p,
// which has room for four bytes; returns the end.
inline char* putSmallText(char* p, std::uint32_t i) {
  const SmallNumberText& t = kSmallNumbers[i];
  std::memcpy(p, t.bytes, 4);
  return p + t.size;
}

// `n` bytes from `from` at p, as blocks of a fixed size: up to 32 bytes as
// one block of 32, up to 128 as two blocks, the second ending where the
// bytes end (over the first where they meet), more through memcpy. Both
// sides must have room for 32 bytes past the n. A call of memcpy, and the
// registers kept around it, cost more than the blocks for the short texts
// of a line. Returns the end.
inline char* copyBlocks(char* p, const char* from, std::size_t n) {
  if (n <= 32) {
    std::memcpy(p, from, 32);
  } else if (n <= 64) {
    std::memcpy(p, from, 32);
    std::memcpy(p + n - 32, from + n - 32, 32);
  } else if (n <= 128) {
    std::memcpy(p, from, 64);
    std::memcpy(p + n - 64, from + n - 64, 64);
  } else {
    std::memcpy(p, from, n);
  }
  return p + n;
}

// Writes the same pieces through a pointer into a buffer of the caller's,
// which reach the string when the cursor is finished: a piece costs a
// comparison and a copy, where the string's own append costs a call and a
// check of its own. The buffer is kept from one line to the next, so that
// its room is made once.
class Cursor {
 public:
  Cursor(std::string& out, std::string& buffer) : out_(out), buffer_(buffer) {
    p_ = buffer_.data();
    end_ = p_ + buffer_.size();
  }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() { finish(); }

  // Bytes as they are, for the JSON that stands between values.
  void raw(std::string_view bytes) {
    if (bytes.empty()) return;  // whose data() may be null, which memcpy must not get
    need(bytes.size());
    std::memcpy(p_, bytes.data(), bytes.size());
    p_ += bytes.size();
  }
  void raw(char c) {
    need(1);
    *p_++ = c;
  }
  // A string literal, copied in a few instructions since its length is known.
  template <std::size_t N>
  void literal(const char (&bytes)[N]) {
    need(N - 1);
    std::memcpy(p_, bytes, N - 1);
    p_ += N - 1;
  }
  // As appendString, appendInteger and appendNumber.
  void string(std::string_view utf8);
  void integer(std::int64_t v) {
    need(kIntegerBytes);
    p_ = putInteger(p_, v);
  }
  void number(float v) {
    need(kIntegerBytes);
    putNumber(v);
  }
  // `before` as it is, then the number: the usual piece of a line, made
  // room for once.
  void number(std::string_view before, float v) {
    need(before.size() + kIntegerBytes);
    std::memcpy(p_, before.data(), before.size());
    p_ += before.size();
    putNumber(v);
  }

  // Room for `n` bytes at the pointer returned, for a writer that writes
  // through a pointer of its own and hands the end back to advance().
  char* reserve(std::size_t n) {
    need(n);
    return p_;
  }
  void advance(char* end) { p_ = end; }

  // `v` as putInteger writes it when it is a whole value below 2^31, as
  // number() writes those.
  static bool smallWhole(float v, std::int32_t& whole) {
    if (!(std::fabs(v) < 0x1p31f)) return false;
    whole = static_cast<std::int32_t>(v);
    return static_cast<float>(whole) == v;
  }
  // A whole number at p, which has room for 20 bytes; returns the end.
  // Written through a local pointer: a store through a char pointer could
  // change p_ itself, and the compiler would load it again after every byte.
  static char* putInteger(char* p, std::int64_t v) {
    auto magnitude = static_cast<std::uint64_t>(v);
    if (v < 0) {
      *p++ = '-';
      magnitude = 0 - magnitude;
    }
    if (magnitude < 10) {  // nearly every number of a creature is below 100
      *p++ = static_cast<char>('0' + magnitude);
    } else if (magnitude < 100) {
      std::memcpy(p, kDigitPairs + 2 * magnitude, 2);
      p += 2;
    } else {
      p = writeUnsigned(p, magnitude);
    }
    return p;
  }

  // The string with everything written so far, to append to it directly;
  // the cursor's next piece goes after what it then holds.
  std::string& string() {
    finish();
    return out_;
  }
  void finish();

 private:
  static constexpr std::size_t kIntegerBytes = 20;  // -9223372036854775808
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static char* writeUnsigned(char* p, std::uint64_t v);
  // Whole values below 2^31 as integers, as appendNumber writes them; the
  // rest through appendNumber itself.
  void putNumber(float v) {
    std::int32_t whole;
    if (smallWhole(v, whole))
      p_ = putInteger(p_, whole);
    else
      otherNumber(v);
  }
  void otherNumber(float v);
  void need(std::size_t n) {
    if (static_cast<std::size_t>(end_ - p_) < n) grow(n);
  }
  void grow(std::size_t n);

  std::string& out_;
  std::string& buffer_;
  char* p_;  // where the next byte goes in the buffer
  char* end_;
};

// A number written again and again, each time as a rule one more than the
// time before (an individual's number in its roll and in its kind): its
// digits are kept and the last ones raised, where writing it anew takes
// its digits out one division at a time.
class CountText {
 public:
  // `v` at p, which has room for kRoom bytes; returns the end.
  static constexpr std::size_t kRoom = 24;
  char* put(char* p, std::int64_t v) {
    if (v > 0 && v - 1 == value_)
      next();
    else
      set(v);
    std::memcpy(p, digits_ + kRoom - size_, kRoom);
    return p + size_;
  }

 private:
  void next() {
    ++value_;
    char* d = digits_ + kRoom - 1;
    while (*d == '9') *d-- = '0';
    if (*d == ' ') {  // 99 became 00: one digit more
      *d = '1';
      ++size_;
    } else {
      ++*d;
    }
  }
  void set(std::int64_t v) {
    char text[kRoom];
    const auto size = static_cast<std::size_t>(Cursor::putInteger(text, v) - text);
    std::memset(digits_, ' ', kRoom);
    std::memcpy(digits_ + kRoom - size, text, size);
    size_ = size;
    value_ = v;
  }

  std::int64_t value_ = -2;  // none yet: the first is set
  std::size_t size_ = 0;
  // The digits end at kRoom, blanks before them; what follows is only
  // copied with them, and written over.
  char digits_[2 * kRoom] = {};
};

}  // namespace bestiaron::json
