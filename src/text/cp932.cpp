// The CP932 tables (text/cp932_table.cpp, made by tools/gen_cp932.cpp) and
// the lookups over them.
#include "text/cp932.h"

#include <algorithm>

#include "text/sjis.h"

namespace bestiaron::sjis {
namespace detail {
// Rows are {code point, CP932 code} and must ascend by code point, or the binary search in
// encodeCodePoint misses characters.
extern const std::uint32_t kReverse[][2];
extern const std::size_t kReverseSize;
// One bit per pairIndex, lowest bit first: index 10 is bit 2 of byte 1. The 11340 pairs round up
// to 1418 bytes.
extern const std::uint8_t kAmbiguousWidth[(kPairCodes + 7) / 8];
}  // namespace detail

bool isAmbiguousWidth(unsigned char lead, unsigned char trail) {
  // Other bytes could give an index outside the table, even a negative one.
  if (!isLeadByte(lead) || !isTrailByte(trail)) return false;
  const int index = pairIndex(lead, trail);
  return (detail::kAmbiguousWidth[index / 8] >> (index % 8)) & 1;
}

std::optional<std::uint16_t> encodeCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<std::uint16_t>(cp);
  const auto* begin = detail::kReverse;
  const auto* end = detail::kReverse + detail::kReverseSize;
  const auto* it = std::lower_bound(
      begin, end, static_cast<std::uint32_t>(cp),
      [](const std::uint32_t(&entry)[2], std::uint32_t key) { return entry[0] < key; });
  // lower_bound stops at the first entry not below cp, which may be a different character.
  if (it == end || (*it)[0] != static_cast<std::uint32_t>(cp)) return std::nullopt;
  return static_cast<std::uint16_t>((*it)[1]);
}

}  // namespace bestiaron::sjis
