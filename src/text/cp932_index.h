// Where a two-byte CP932 code stands in the tables: lead bytes 81-9F and
// E0-FC, 60 in all, times trail bytes 40-FC, 189 in all (7F included, which
// no code uses). Shared by the codec and the generator of its tables.
#pragma once

#include <array>

namespace bestiaron::sjis {

inline constexpr int kLeadBytes = 60;
inline constexpr int kTrailBytes = 0xFC - 0x40 + 1;
inline constexpr int kPairCodes = kLeadBytes * kTrailBytes;

// What each byte may be in a pair, one bit each: looked up, since every
// character of every text asks.
enum ByteClass : unsigned char {
  kLeadByte = 1,   // 81-9F and E0-FC start a two-byte character
  kTrailByte = 2,  // 40-7E and 80-FC may follow a lead byte
};

inline constexpr auto kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) classes[b] |= kLeadByte;
    if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) classes[b] |= kTrailByte;
  }
  return classes;
}();

constexpr bool isLeadByte(unsigned char b) { return (kByteClasses[b] & kLeadByte) != 0; }
constexpr bool isTrailByte(unsigned char b) { return (kByteClasses[b] & kTrailByte) != 0; }

// The index of a pair of a lead byte and a trail byte.
constexpr int pairIndex(unsigned char lead, unsigned char trail) {
  return (lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31) * kTrailBytes + (trail - 0x40);
}

}  // namespace bestiaron::sjis
