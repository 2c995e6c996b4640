// The plan of a JSON line of one kind: its members in order, written once
// from one list (JsonLinesRenderer::beginKind), each a line of it. What is
// the same for every individual of the kind is written into the plan's
// pieces at once; what is the individual's own is a step, a float or an
// integer at its place in the IndividualReport or one of a few values that
// need more (the damage bonus, the chaos lines, the number in the kind,
// the explanation). A line is then the pieces with the individual's values
// between them, written in one loop through a json::Cursor.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "report/model/individual_report.h"
#include "report/render/json_writer.h"

namespace bestiaron {

class JsonLinePlan {
 public:
  JsonLinePlan() = default;
  JsonLinePlan(const JsonLinePlan&) = delete;
  JsonLinePlan& operator=(const JsonLinePlan&) = delete;
  // The individual's values that are more than a number at its place.
  enum class Special : std::uint8_t {
    DamageBonus,  // its text, or null when it has none
    ChaosLines,   // the array of its chaos lines
    KindIndex,    // its number among the individuals of its kind, from 1
    Explanation,  // how its values came about; the member is left out without one
  };

  void clear();

  // An object or array as the next value: a member `name` of the object
  // being written, or without a name an element of the array (or the line).
  void open(std::string_view name, char bracket);
  void close(char bracket);

  // Members of the kind: their values written now.
  void integer(std::string_view name, std::int64_t v);
  void number(std::string_view name, float v);
  void text(std::string_view name, std::string_view utf8);
  void literal(std::string_view name, std::string_view json);  // null, true, [1,4]
  // Bytes after the value of the line, as they are ("\n").
  void raw(std::string_view bytes) { bytes_ += bytes; }
  // After the last member: the plan is ready to write lines.
  void done();

  // Members of the individual: `at` gives the value in an IndividualReport,
  // const float& or const std::int64_t&, which must lie in the report
  // itself (not behind a pointer): the line reads it at the same place.
  template <typename At>
  void value(std::string_view name, At&& at);
  // A special may be left out of a line (the explanation): then it is not
  // the first member of its object.
  void special(std::string_view name, Special s);
  // A special that every line has: its key is written with the piece before
  // it, and `specials` is given no key.
  void alwaysSpecial(std::string_view name, Special s);

  // The line of `individual`; `specials(cursor, special, key)` writes a
  // special's member, its key (with the comma before it) given as bytes.
  // The fast way when every real value is a whole number of kSmallLow to
  // kSmallHigh (nearly every line), else the general one.
  // kWide: the pieces' blocks of 32 bytes as one move, for a caller built
  // for AVX2 (JsonLinesRenderer's version for such processors); else as two
  // of 16. Always inline: each of the renderer's versions has its own.
  template <bool kWide = false, typename Specials>
  [[gnu::always_inline]] inline void write(json::Cursor& line, const IndividualReport& individual,
                                           Specials&& specials);
  // The general way, for any value (what the fast one is held to).
  template <typename Specials>
  void writeGeneral(json::Cursor& line, const IndividualReport& individual,
                    Specials&& specials) const;

 private:
  enum class Kind : std::uint8_t { Float, Integer, Special };
  struct Step {
    std::uint32_t piece = 0;  // the bytes before the value, in bytes_
    std::uint32_t pieceSize = 0;
    Kind kind = Kind::Float;
    Special special = Special::DamageBonus;
    std::uint32_t at = 0;  // of the value in the report; of a special's key in bytes_
    std::uint32_t keySize = 0;
    std::uint32_t count = 0;  // an integer's text kept in counts_
  };
  // A piece of up to 32 bytes, most of them, is copied as one block of 32
  // without a call: the bytes after the last piece are padding, and
  // the line has the room for what is copied past the piece's end (written
  // over by what comes next).
  static constexpr std::size_t kCopy = 32;
  static constexpr std::size_t kNumberBytes = 24;

  void key(std::string_view name);
  // A report to find the place of a value in; where `value` lies in it.
  static const IndividualReport& probeReport();
  static std::uint32_t placeIn(const IndividualReport& report, const void* value, std::size_t size);
  void addStep(Step step);
  // The fast way: the real values' texts, found for all of them first,
  // four at a time (smallValues), then the pieces and texts in turn. Its
  // steps are in runs_: real values, each after its piece, and then the
  // step of another kind that ends them (an integer, a special), or none
  // at the end of the line.
  struct Run {
    std::uint32_t reals = 0;  // real values in the run
    std::uint32_t other = 0;  // index in steps_ of the step after them, kNoStep at the end
  };
  static constexpr std::uint32_t kNoStep = ~std::uint32_t{0};
  // Into `index`, for each real value (in the order of realAt_), its text's
  // index in json::kSmallNumbers; false when one has no text there.
  [[gnu::always_inline]] inline bool smallValues(const unsigned char* report,
                                                 std::uint32_t* index) const;
  template <bool kWide, typename Specials>
  [[gnu::always_inline]] inline char* writeOther(json::Cursor& line, char* p, const Step& s,
                                                 const unsigned char* report, Specials& specials);

  static char* copy(char* p, const char* from, std::size_t n) {
    return copyPiece<false>(p, from, n);
  }
  // A block of 32 bytes: wide, as one value of GCC's vector type, which is
  // one move where the caller is built for AVX2 (memcpy's expansion is two
  // there too) but goes through the stack without it; else through memcpy,
  // two moves of 16.
  typedef char Block __attribute__((vector_size(32), aligned(1), may_alias));
  template <bool kWide>
  static void copyBlock(char* p, const char* from) {
    if constexpr (kWide)
      *reinterpret_cast<Block*>(p) = *reinterpret_cast<const Block*>(from);
    else
      std::memcpy(p, from, 32);
  }
  // As json::copyBlocks: up to 32 bytes as one block, up to 128 as blocks
  // from the start and from the end, more through memcpy.
  template <bool kWide>
  static char* copyPiece(char* p, const char* from, std::size_t n) {
    if (n <= 32) {
      copyBlock<kWide>(p, from);
    } else if (n <= 64) {
      copyBlock<kWide>(p, from);
      copyBlock<kWide>(p + n - 32, from + n - 32);
    } else if (n <= 128) {
      copyBlock<kWide>(p, from);
      copyBlock<kWide>(p + 32, from + 32);
      copyBlock<kWide>(p + n - 64, from + n - 64);
      copyBlock<kWide>(p + n - 32, from + n - 32);
    } else {
      std::memcpy(p, from, n);
    }
    return p + n;
  }

  std::string bytes_;        // the pieces and the specials' keys
  std::vector<Step> steps_;  // in the order of the line
  std::size_t pieceStart_ = 0;
  std::size_t tail_ = 0, tailSize_ = 0;  // after the last value
  std::size_t room_ = 0;                 // the most a line needs, besides its texts
  std::vector<bool> first_;              // of each open object or array: nothing in it yet
  std::vector<Run> runs_;
  // The piece before each real value: where it starts in bytes_ (which no
  // longer changes once the plan is done, and a plan is not copied), and
  // its size.
  struct RealPiece {
    const char* bytes;
    std::size_t size;
  };
  std::vector<RealPiece> realPiece_;
  // Where each real value lies in the report, padded to a multiple of four
  // with the first's place; and the texts' indexes smallValues finds, kept
  // for the next line.
  std::vector<std::uint32_t> realAt_;
  std::vector<std::uint32_t> realText_;
  // Of each four real values: 1 when they lie side by side in the report
  // (the characteristics, a weapon's four values), read as one.
  std::vector<std::uint8_t> realTogether_;
  std::vector<json::CountText> counts_;  // of each integer ("index"), as it was last written
};

template <typename At>
void JsonLinePlan::value(std::string_view name, At&& at) {
  const IndividualReport& probe = probeReport();
  const auto& v = at(probe);
  using Value = std::remove_cvref_t<decltype(v)>;
  static_assert(std::is_same_v<Value, float> || std::is_same_v<Value, std::int64_t>);
  key(name);
  Step step;
  step.kind = std::is_same_v<Value, float> ? Kind::Float : Kind::Integer;
  step.at = placeIn(probe, &v, sizeof(Value));
  addStep(step);
}

template <typename Specials>
void JsonLinePlan::writeGeneral(json::Cursor& line, const IndividualReport& individual,
                                Specials&& specials) const {
  const char* bytes = bytes_.data();
  const auto* report = reinterpret_cast<const unsigned char*>(&individual);
  char* p = line.reserve(room_);
  for (const Step& s : steps_) {
    p = copy(p, bytes + s.piece, s.pieceSize);
    if (s.kind == Kind::Float) {
      float v;
      std::memcpy(&v, report + s.at, sizeof v);
      // The range checked first: a float beyond an int's range must not be
      // converted to one. NaN fails both comparisons.
      if (v >= static_cast<float>(json::kSmallLow) && v <= static_cast<float>(json::kSmallHigh)) {
        const auto small = static_cast<int>(v);
        if (static_cast<float>(small) == v) {
          p = json::putSmall(p, small);
          continue;
        }
      }
      std::int32_t whole;
      if (json::Cursor::smallWhole(v, whole)) {
        p = json::Cursor::putInteger(p, whole);
        continue;
      }
      line.advance(p);
      line.number(v);
    } else if (s.kind == Kind::Integer) {
      std::int64_t v;
      std::memcpy(&v, report + s.at, sizeof v);
      // In unsigned arithmetic, which wraps where a signed sum could overflow.
      if (static_cast<std::uint64_t>(v) -
              static_cast<std::uint64_t>(std::int64_t{json::kSmallLow}) <
          static_cast<std::uint64_t>(json::kSmallHigh - json::kSmallLow + 1))
        p = json::putSmall(p, static_cast<int>(v));
      else
        p = json::Cursor::putInteger(p, v);
      continue;
    } else {
      line.advance(p);
      specials(line, s.special, std::string_view(bytes + s.at, s.keySize));
    }
    p = line.reserve(room_);
  }
  p = copy(p, bytes + tail_, tailSize_);
  line.advance(p);
}

inline bool JsonLinePlan::smallValues(const unsigned char* report, std::uint32_t* index) const {
#if !defined(__SSE2__)
  // The same one value at a time: a whole number of the texts' range.
  bool good = true;
  for (std::size_t k = 0; k < realAt_.size(); ++k) {
    float v;
    std::memcpy(&v, report + realAt_[k], sizeof v);
    const bool inRange = v >= static_cast<float>(json::kSmallLow) &&
                         v <= static_cast<float>(json::kSmallHigh) &&
                         static_cast<float>(static_cast<std::int32_t>(v)) == v;
    index[k] =
        inRange ? static_cast<std::uint32_t>(static_cast<std::int32_t>(v) - json::kSmallLow) : 0;
    good = good && inRange;
  }
  return good;
#else
  // A value is whole when it converts to a 32-bit integer and back to
  // itself: cvttps2dq gives 0x80000000 for NaN and what lies beyond, which
  // is not in the range or does not convert back. In the range, its text's
  // index is the integer less kSmallLow: an index below the number of
  // texts, compared without sign (its sign bit flipped, then compared with
  // sign, which SSE2 has).
  const __m128i bias = _mm_set1_epi32(-json::kSmallLow);
  const __m128i sign = _mm_set1_epi32(std::numeric_limits<std::int32_t>::min());
  const __m128i texts = _mm_xor_si128(_mm_set1_epi32(json::kSmallHigh - json::kSmallLow + 1), sign);
  __m128i good = _mm_set1_epi32(-1);
  // The end read once: a vector store may change any object.
  const std::uint32_t* at = realAt_.data();
  const std::size_t count = realAt_.size();
  auto load = [report](std::uint32_t offset) {
    return _mm_load_ss(reinterpret_cast<const float*>(report + offset));
  };
  const std::uint8_t* together = realTogether_.data();
  // Unrolled, as the writing loop below.
#pragma GCC unroll 4
  for (std::size_t k = 0; k < count; k += 4) {
    const __m128 v = together[k / 4] != 0
                         ? _mm_loadu_ps(reinterpret_cast<const float*>(report + at[k]))
                         : _mm_movelh_ps(_mm_unpacklo_ps(load(at[k]), load(at[k + 1])),
                                         _mm_unpacklo_ps(load(at[k + 2]), load(at[k + 3])));
    const __m128i whole = _mm_cvttps_epi32(v);
    const __m128i same = _mm_castps_si128(_mm_cmpeq_ps(_mm_cvtepi32_ps(whole), v));
    const __m128i biased = _mm_add_epi32(whole, bias);
    const __m128i inRange = _mm_cmpgt_epi32(texts, _mm_xor_si128(biased, sign));
    good = _mm_and_si128(good, _mm_and_si128(same, inRange));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index + k), biased);
  }
  return _mm_movemask_epi8(good) == 0xFFFF;
#endif
}

template <bool kWide, typename Specials>
char* JsonLinePlan::writeOther(json::Cursor& line, char* p, const Step& s,
                               const unsigned char* report, Specials& specials) {
  const char* bytes = bytes_.data();
  p = copyPiece<kWide>(p, bytes + s.piece, s.pieceSize);
  if (s.kind == Kind::Integer) {
    std::int64_t v;
    std::memcpy(&v, report + s.at, sizeof v);
    return counts_[s.count].put(p, v);
  }
  line.advance(p);
  specials(line, s.special, std::string_view(bytes + s.at, s.keySize));
  return line.reserve(room_);
}

template <bool kWide, typename Specials>
void JsonLinePlan::write(json::Cursor& line, const IndividualReport& individual,
                         Specials&& specials) {
  const auto* report = reinterpret_cast<const unsigned char*>(&individual);
  if (!smallValues(report, realText_.data())) {
    writeGeneral(line, individual, specials);
    return;
  }
  const char* bytes = bytes_.data();
  const RealPiece* piece = realPiece_.data();
  const std::uint32_t* text = realText_.data();
  char* p = line.reserve(room_);
  for (const Run& run : runs_) {
    // Read before the loop: a store through a char pointer may change any
    // object, so that the compiler would read run.reals again after each.
    const std::uint32_t* const end = text + run.reals;
    // Unrolled: a value and its piece are a few instructions, of which the
    // loop's own test and jump, and the moves of registers between turns,
    // were a good part.
#pragma GCC unroll 8
    for (; text != end; ++piece) {
      const std::size_t n = piece->size;
      if (n <= kCopy) [[likely]]
        copyBlock<kWide>(p, piece->bytes);
      else
        copyPiece<kWide>(p, piece->bytes, n);
      p = json::putSmallText(p + n, *text++);
    }
    if (run.other == kNoStep) break;
    p = writeOther<kWide>(line, p, steps_[run.other], report, specials);
  }
  p = copyPiece<kWide>(p, bytes + tail_, tailSize_);
  line.advance(p);
}

}  // namespace bestiaron
