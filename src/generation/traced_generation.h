// Generation with a trace: the steps of generateCreature as inline code over
// a plan, and a trace parameter that is told every chaos roll and every die
// face of every characteristic as it is drawn (for explaining an individual).
// The trace never draws a value of its own; NoTrace, the plain one, does
// nothing and compiles away.
#pragma once

#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "chaos/chaos.h"
#include "generation/generate.h"

namespace bestiaron {

// What a trace is told, besides NoChaosTrace's chaosRoll: `face` is one die
// of characteristic 0 to 6 (STR to APP), in the order they are thrown.
struct NoTrace : NoChaosTrace {
  void characteristicDie(int /*characteristic*/, float /*face*/) {}
};

namespace generation_detail {

// The dice of one characteristic, faces as rollDice throws them; `next`
// gives the values.
template <class Next, class Trace>
float rollCharacteristicDice(const CharacteristicPlan& c, int characteristic, Next&& next,
                             Trace& trace) {
  const int dice = c.dice;
  const float sides = c.sides;
  if (c.integerSum) {
    int sum = 0;
    for (int k = 0; k < dice; ++k) {
      const int face = wholeDieFace(next(), sides);
      trace.characteristicDie(characteristic, static_cast<float>(face));
      sum += face;
    }
    return c.addend + static_cast<float>(sum);
  }
  // rollDice's sum of float faces, which may round.
  float sum = 0;
  for (int k = 0; k < dice; ++k) {
    const float face = dieFace(next(), sides);
    trace.characteristicDie(characteristic, face);
    sum += face;
  }
  return c.addend + sum;
}

// The whole sum of the dice of a fourDice characteristic from the values at
// r, read four at a time (RandomSource::kReadAhead lets the last
// characteristic read past its dice): the faces less their +1 each, the
// count of dice added once. Where SSE2 is (every x86-64), the four products
// and truncations are one vector instruction each, and so the same
// single-precision products and the same truncation toward zero as
// wholeDieFace's; the compiler does not find that form by itself.
inline int fourDiceSum(const float* r, const CharacteristicPlan& c) {
  static_assert(RandomSource::kReadAhead >= 3);
#if defined(__SSE2__)
  const __m128 products = _mm_mul_ps(_mm_loadu_ps(r), _mm_load_ps(c.sidesOfDie.data()));
  __m128i whole = _mm_cvttps_epi32(products);
  whole = _mm_add_epi32(whole, _mm_shuffle_epi32(whole, _MM_SHUFFLE(1, 0, 3, 2)));
  whole = _mm_add_epi32(whole, _mm_shuffle_epi32(whole, _MM_SHUFFLE(2, 3, 0, 1)));
  return c.dice + _mm_cvtsi128_si32(whole);
#else
  int sum = c.dice;
  for (int k = 0; k < 4; ++k)
    sum += static_cast<int>(r[k] * c.sidesOfDie[static_cast<std::size_t>(k)]);
  return sum;
#endif
}

// The same for any integerSum characteristic, telling the trace each face
// in the order the dice are thrown.
template <class Trace>
inline int wholeDiceSum(const float* r, const CharacteristicPlan& c, int characteristic,
                        Trace& trace) {
  if constexpr (std::is_same_v<Trace, NoTrace>)
    if (c.fourDice) return fourDiceSum(r, c);
  int sum = c.dice;
  for (int k = 0; k < c.dice; ++k) {
    const int whole = static_cast<int>(r[k] * c.sides);
    trace.characteristicDie(characteristic, static_cast<float>(whole + 1));
    sum += whole;
  }
  return sum;
}

// One characteristic of a plan whose characteristics are all fourDice, its
// values from r on; r moves past its dice.
inline void fourDiceCharacteristic(const CharacteristicPlan& c, const float*& r, float bonus,
                                   float& value) {
  const float total = c.addend + static_cast<float>(fourDiceSum(r, c));
  r += c.dice;
  value = c.multiplier * total + bonus;
}

// All seven as straight code: no loop counter, no test of which sum each takes.
template <std::size_t... kChar>
inline void fourDiceCharacteristics(const GenerationPlan& plan, const float* r,
                                    const ChaosState& chaos, GeneratedCreature& out,
                                    std::index_sequence<kChar...>) {
  (fourDiceCharacteristic(plan.characteristic[kChar], r, chaos.chaosBonus[kChar + 1],
                          out.charValue[kChar]),
   ...);
}

template <class Trace>
void rollCharacteristics(const GenerationPlan& plan, RandomSource& random, const ChaosState& chaos,
                         GeneratedCreature& out, Trace& trace) {
  // The multiplier covers dice and addend; the chaos bonus comes after it.
  if (plan.takenDice > 0) {
    const float* r = random.take(static_cast<std::uint32_t>(plan.takenDice));
    if constexpr (std::is_same_v<Trace, NoTrace>) {
      if (plan.allFourDice) {
        fourDiceCharacteristics(plan, r, chaos, out, std::make_index_sequence<kCharacteristics>());
        return;
      }
    }
    for (int i = 0; i < kCharacteristics; ++i) {
      const CharacteristicPlan& c = plan.characteristic[i];
      float total;
      if (c.integerSum) {
        total = c.addend + static_cast<float>(wholeDiceSum(r, c, i, trace));
      } else {
        const float* at = r;
        total = rollCharacteristicDice(
            c, i, [&at] { return *at++; }, trace);
      }
      r += c.dice;
      out.charValue[i] = c.multiplier * total + chaos.chaosBonus[i + 1];
    }
    return;
  }
  for (int i = 0; i < kCharacteristics; ++i) {
    const CharacteristicPlan& c = plan.characteristic[i];
    const float total = rollCharacteristicDice(
        c, i, [&random] { return random.randomUnit(); }, trace);
    out.charValue[i] = c.multiplier * total + chaos.chaosBonus[i + 1];
  }
}

inline void deriveValues(GeneratedCreature& out) {
  const auto& c = out.charValue;
  out.magicPoints = c[kPow];
  out.fatiguePoints = c[kStr] + c[kCon];
  out.hitPoints = roundHalfEven((c[kCon] + c[kSiz]) / 2);
  setCommonDamageBonusText(c[kStr] + c[kSiz], out.damageBonus);
  out.dexStrikeRank = static_cast<float>(strikeRankStep(c[kDex]));
  out.baseStrikeRank = static_cast<float>(strikeRankStep(c[kSiz]) - 1) + out.dexStrikeRank;
}

#if defined(__SSE2__)
// fabs(intFloor(hitPoints x share)) for four shares at once, as intFloor
// makes it (the sign, which fabs clears, left out): toward zero and one
// lower where that lies above the product, the product itself from 2^23 on
// and for infinities and NaN.
inline __m128 fourLocationHp(__m128 hitPoints, const float* negativeShare) {
  const __m128 signBit = _mm_set1_ps(-0.0f);
  const __m128 x = _mm_mul_ps(hitPoints, _mm_loadu_ps(negativeShare));
  const __m128 small = _mm_cmplt_ps(_mm_andnot_ps(signBit, x), _mm_set1_ps(0x1.0p23f));
  __m128 whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
  whole = _mm_sub_ps(whole, _mm_and_ps(_mm_cmpgt_ps(whole, x), _mm_set1_ps(1.0f)));
  const __m128 floor = _mm_or_ps(_mm_and_ps(small, whole), _mm_andnot_ps(small, x));
  return _mm_andnot_ps(signBit, floor);
}
#endif

inline void shareOutLocationHp(const GenerationPlan& plan, GeneratedCreature& out) {
#if defined(__SSE2__)
  // Every row with a share (every template the loader keeps): the rows four
  // at a time without a branch; of the last four, whose shares past the
  // count are 0, only the count's rows kept.
  if (plan.everyLocationShared) {
    static_assert(kMaxLocations % 4 == 0);
    const __m128 hitPoints = _mm_set1_ps(out.hitPoints);
    int r = 0;
    for (; r + 4 <= plan.locations; r += 4)
      _mm_storeu_ps(out.locationHp.data() + r,
                    fourLocationHp(hitPoints, plan.negativeShare.data() + r));
    if (r < plan.locations) {
      // The rows past the count keep what they hold: the four rows are read,
      // the count's ones replaced and all four written back.
      float* at = out.locationHp.data() + r;
      const __m128 ours = _mm_castsi128_ps(
          _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(plan.locations - r)));
      const __m128 hp = fourLocationHp(hitPoints, plan.negativeShare.data() + r);
      _mm_storeu_ps(at, _mm_or_ps(_mm_and_ps(ours, hp), _mm_andnot_ps(ours, _mm_loadu_ps(at))));
    }
    return;
  }
#endif
  float previous = 0;
  for (int r = 0; r < plan.locations; ++r) {
    const float share = plan.negativeShare[r];
    // A row without a class (a count beyond its table's rows; the loader
    // refuses such templates) takes the location before it, or 0 first.
    const float hp = share == 0 ? previous : std::fabs(intFloor(out.hitPoints * share));
    out.locationHp[r] = hp;
    previous = hp;
  }
}

// Four copies of v from `at` on, in one store.
inline void fillFour(float* at, float v) {
  const float four[4] = {v, v, v, v};
  std::memcpy(at, four, sizeof four);
}

// base[kFirst] to base[kLast] = v, four floats at a time, the last four
// overlapping the ones before when the count is no multiple of four; the
// bounds are constants, so this is a few stores.
template <int kFirst, int kLast>
void fillSkillBases(float* base, float v) {
  constexpr int count = kLast - kFirst + 1;
  if constexpr (count >= 8) {
    fillFour(base + kFirst, v);
    fillSkillBases<kFirst + 4, kLast>(base, v);
  } else if constexpr (count > 4) {
    fillFour(base + kFirst, v);
    fillFour(base + kLast - 3, v);
  } else if constexpr (count == 4) {
    fillFour(base + kFirst, v);
  } else {
    for (int i = kFirst; i <= kLast; ++i) base[i] = v;
  }
}

template <const GameRules& kRules, std::size_t... kRange>
void fillAllSkillBases(float* base, const std::array<float, 8>& m, std::index_sequence<kRange...>) {
  (fillSkillBases<kRules.skillRanges[kRange].first, kRules.skillRanges[kRange].last>(
       base, m[kRules.skillRanges[kRange].category]),
   ...);
}

// Each characteristic's primary and secondary influence, computed once:
// the modifiers share them, and the compiler leaves out those no rule uses.
struct Influences {
  std::array<float, kCharacteristics> primary;
  std::array<float, kCharacteristics> secondary;
};

// Whether any category modifier of kRules takes the primary (or the
// secondary) influence of characteristic k.
template <const GameRules& kRules>
constexpr bool usesInfluence(int k, bool primary) {
  for (const CategoryFormula& f : kRules.category)
    for (int t = 0; t < f.termCount; ++t)
      if (f.terms[static_cast<std::size_t>(t)].characteristic == k &&
          isPrimary(f.terms[static_cast<std::size_t>(t)].influence) == primary)
        return true;
  return false;
}

template <const GameRules& kRules, std::size_t... kChar>
inline Influences influencesOf(const std::array<float, kCharacteristics>& c,
                               std::index_sequence<kChar...>) {
  Influences in;
  ((usesInfluence<kRules>(kChar, true) ? in.primary[kChar] = characteristicInfluence(c[kChar], true)
                                       : 0),
   ...);
  ((usesInfluence<kRules>(kChar, false)
        ? in.secondary[kChar] = characteristicInfluence(c[kChar], false)
        : 0),
   ...);
  return in;
}

// Term kTerm of category modifier kCategory (0 to 6) added to `m`, the terms
// in the table's order; the first one starts the sum.
template <const GameRules& kRules, int kCategory, std::size_t kTerm>
inline float addInfluence(float m, const Influences& in) {
  constexpr InfluenceRule term = kRules.category[kCategory].terms[kTerm];
  const float v = isPrimary(term.influence) ? in.primary[term.characteristic]
                                            : in.secondary[term.characteristic];
  if constexpr (kTerm == 0)
    return isSubtracted(term.influence) ? -v : v;
  else if constexpr (isSubtracted(term.influence))
    return m - v;
  else
    return m + v;
}

template <const GameRules& kRules, int kCategory, std::size_t... kTerm>
inline float categoryModifier(const Influences& in, std::index_sequence<kTerm...>) {
  float m = 0;
  ((m = addInfluence<kRules, kCategory, kTerm>(m, in)), ...);
  return m;
}

template <const GameRules& kRules, int kCategory>
inline float categoryModifier(const Influences& in) {
  return categoryModifier<kRules, kCategory>(
      in, std::make_index_sequence<kRules.category[kCategory].termCount>());
}

// Inlined into generateCreature as the hand-written steps were: the
// table's terms make it look larger to the compiler than it is.
template <const GameRules& kRules = kGameRules>
[[gnu::always_inline]] inline void setSkillValues(const GenerationPlan& plan,
                                                  GeneratedCreature& out) {
  const Influences in =
      influencesOf<kRules>(out.charValue, std::make_index_sequence<kCharacteristics>());
  // Element by element, and read back element by element: read as a whole
  // after single stores (or the other way round) the array would wait for
  // the stores to drain, a stall of a dozen cycles.
  const float m1 = categoryModifier<kRules, 0>(in);
  const float m2 = categoryModifier<kRules, 1>(in);
  const float m3 = categoryModifier<kRules, 2>(in);
  const float m4 = categoryModifier<kRules, 3>(in);
  const float m5 = categoryModifier<kRules, 4>(in);
  const float m6 = categoryModifier<kRules, 5>(in);
  const float m7 = categoryModifier<kRules, 6>(in);
  static_assert(kSkillCategories == 7);
  auto& m = out.categoryModifier;
  m[0] = m1;
  m[1] = m2;
  m[2] = m3;
  m[3] = m4;
  m[4] = m5;
  m[5] = m6;
  m[6] = m7;

  float* base = out.skillBase.data();
  base[0] = 0;
  base[35] = 0;
  fillAllSkillBases<kRules>(base, {0, m1, m2, m3, m4, m5, m6, m7},
                            std::make_index_sequence<kRules.skillRanges.size()>());

  for (int i = 0; i < plan.skills; ++i)
    out.skillValue[i] = base[plan.skillBaseIndex[i]] + plan.skillPercent[i];
}

}  // namespace generation_detail

// kRules: the table of rules the individual is rolled by.
template <const GameRules& kRules = kGameRules, class Trace>
void generateCreature(const GenerationPlan& plan, RandomSource& random, ChaosState& chaos,
                      GeneratedCreature& out, Trace& trace) {
  chaos.chaosBonus.fill(0);
  // The old sheet cleared chaosTwoLines after showing the lines; clearing it
  // here instead gives the same screens and keeps it readable after the sheet
  // (for JSON and for saving), so the first roll is always 1D100.
  chaos.chaosTwoLines = 0;
  if (plan.chaos != nullptr) rollChaosFeature(*plan.chaos, chaos, random, trace);
  generation_detail::rollCharacteristics(plan, random, chaos, out, trace);
  generation_detail::deriveValues(out);
  generation_detail::shareOutLocationHp(plan, out);
  generation_detail::setSkillValues<kRules>(plan, out);
}

}  // namespace bestiaron
