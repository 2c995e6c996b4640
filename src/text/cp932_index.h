// Where a two-byte CP932 code stands in the tables: lead bytes 81-9F and
// E0-FC, 60 in all, times trail bytes 40-FC, 189 in all (7F included, which
// no code uses). Shared by the codec and the generator of its tables.
#pragma once

namespace bestiaron::sjis {

inline constexpr int kLeadBytes = 60;
inline constexpr int kTrailBytes = 0xFC - 0x40 + 1;
inline constexpr int kPairCodes = kLeadBytes * kTrailBytes;

// 81-9F and E0-FC start a two-byte character.
constexpr bool isLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// 40-7E and 80-FC may follow a lead byte.
constexpr bool isTrailByte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The index of a pair of a lead byte and a trail byte.
constexpr int pairIndex(unsigned char lead, unsigned char trail) {
  return (lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31) * kTrailBytes + (trail - 0x40);
}

}  // namespace bestiaron::sjis
