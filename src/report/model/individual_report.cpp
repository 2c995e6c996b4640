// The report of one individual.
#include "report/model/individual_report.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chaos/chaos.h"
#include "generation/generate.h"

namespace bestiaron {

namespace {

// The same n bytes: sixteen at a time, the last sixteen ending at n, where
// a call of memcmp costs more than the compare of a chaos text's few dozen.
bool sameBytes(const char* a, const char* b, std::size_t n) {
  if (n < 16) {  // two words, the second ending at n
    auto same = [a, b](std::size_t at, auto word) {
      decltype(word) x, y;
      std::memcpy(&x, a + at, sizeof x);
      std::memcpy(&y, b + at, sizeof y);
      return x == y;
    };
    if (n >= 8) return same(0, std::uint64_t{}) && same(n - 8, std::uint64_t{});
    if (n >= 4) return same(0, std::uint32_t{}) && same(n - 4, std::uint32_t{});
    for (std::size_t k = 0; k < n; ++k)
      if (a[k] != b[k]) return false;
    return true;
  }
  auto differ = [a, b](std::size_t at) {
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF;
#else
    return std::memcmp(a + at, b + at, 16) != 0;
#endif
  };
  for (std::size_t k = 0; k + 16 < n; k += 16)
    if (differ(k)) return false;
  return !differ(n - 16);
}

// A chaos text: the line of the chaos lines it names, held by reference,
// or, when the text is not that line (set by hand, as tests do), a copy
// converted. Returns the line's index, or -1 for such a text.
int assignChaosLine(const ChaosLines& lines, ChaosLineText& out, const std::string& text,
                    int index) {
  if (index >= 0 && index < lines.lineCount()) {
    const std::string& line = lines.line(index);
    if (line.size() == text.size() && sameBytes(line.data(), text.data(), text.size())) {
      out.refer(line, lines.lineUtf8(index));
      return index;
    }
  }
  out.assign(text);
  return -1;
}

}  // namespace

std::string_view IndividualReport::damageBonusText() const {
  const std::string& damageBonus = creature.damageBonus;
  // Always a view into the string, also when empty: a default view's null
  // pointer must never reach memcpy, even for no bytes.
  return std::string_view(damageBonus)
      .substr(std::min(damageBonus.find_first_not_of(' '), damageBonus.size()));
}

void fillIndividualReport(const KindReport& kind, const GeneratedCreature& creature,
                          const ChaosState& chaos, std::int64_t number, std::uint64_t drawnBefore,
                          IndividualReport& out) {
  out.creature = creature;
  fillIndividualReport(kind, chaos, number, drawnBefore, out);
}

void fillIndividualReport(const KindReport& kind, const ChaosState& chaos, std::int64_t number,
                          std::uint64_t drawnBefore, IndividualReport& out) {
  const CreatureTemplate& t = *kind.creatureTemplate;
  out.number = number;
  out.drawnBefore = drawnBefore;
  // Four rows at a time, the last four with rows past the kind's (both
  // arrays hold kMaxLocations, a multiple of four), which no one reads.
  static_assert(kMaxLocations % 4 == 0);
  const std::size_t rows = std::min(kind.locations.size(), std::size_t{kMaxLocations});
#if defined(__SSE2__)
  const __m128 bonus = _mm_set1_ps(chaos.chaosBonus[0]);
  for (std::size_t r = 0; r < rows; r += 4)
    _mm_storeu_ps(out.locationArmour.data() + r,
                  _mm_add_ps(_mm_loadu_ps(t.locationArmour.data() + r), bonus));
#else
  for (std::size_t r = 0; r < (rows + 3) / 4 * 4; ++r)
    out.locationArmour[r] = t.locationArmour[r] + chaos.chaosBonus[0];
#endif
  for (std::size_t i = 0; i < kind.weapons.size(); ++i)
    out.weapons[i] = weaponLineValues(t.weapons[i], out.creature);
  out.chaosLineCount = !kind.chaosRoll ? 0 : chaos.chaosTwoLines == 1 ? 2 : 1;
  out.chaosLineIndex = {-1, -1};
  if (out.chaosLineCount > 0) {
    const ChaosLines& lines = chaosLines();
    out.chaosLineIndex[0] =
        assignChaosLine(lines, out.chaosLines[0], chaos.chaosText1, chaos.chaosLine1);
    if (out.chaosLineCount == 2)
      out.chaosLineIndex[1] =
          assignChaosLine(lines, out.chaosLines[1], chaos.chaosText2, chaos.chaosLine2);
  } else {
    out.chaosLines[0].clear();
  }
  if (out.chaosLineCount < 2) out.chaosLines[1].clear();
  out.chaosBonus = chaos.chaosBonus;
}

}  // namespace bestiaron
