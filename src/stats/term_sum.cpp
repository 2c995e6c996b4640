// Sums of characteristic terms under the chaos mixture. Given the bonuses,
// the characteristics are independent, so a sum is a convolution of its
// terms; the work is in not doing one convolution per combination of
// bonuses. Where float arithmetic is exact (values on one binary grid, well
// inside 2^24 steps), a term that is only shifted by its bonus (v, v - 10
// and often a capped or stepped one that does not change at all) is
// convolved once, and the bonuses enter as one small distribution of shifts;
// only the other terms are convolved per combination. Where it is not, the
// sum is built left to right, one convolution with rounding per bonus of the
// last term.
#include "stats/term_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "generation/generate.h"
#include "stats/convolution.h"
#include "stats/whole_pmf.h"

namespace bestiaron::stats {

namespace {

// strikeRankStep is constant on each of these pieces, which follow one
// another as v rises: below the table's first step (piece 0), the first step
// (1), between it and the next (2), ..., the last step, above it, NaN.
int strikePiece(float v) {
  const auto& steps = kGameRules.strikeRank;
  const int count = static_cast<int>(steps.size());
  if (std::isnan(v)) return 2 * count + 1;
  for (int k = 0; k < count; ++k) {
    if (v < steps[static_cast<std::size_t>(k)].from) return 2 * k;
    if (v <= steps[static_cast<std::size_t>(k)].to) return 2 * k + 1;
  }
  return 2 * count;
}

bool isStep(Term t) { return t == Term::StrikeStep || t == Term::StrikeStepLessOne; }
bool isAffine(Term t) {
  return t == Term::Identity || t == Term::Primary || t == Term::NegatedPrimary;
}

// Term k for every bonus of its characteristic: either one distribution
// shifted by the bonus, or one distribution per bonus.
struct Family {
  std::vector<float> bonuses;  // increasing
  bool shifted = false;
  Pmf base;                  // shifted: the term at bonuses[0]
  std::vector<float> shift;  // shifted: per bonus, what it adds to base
  std::vector<Pmf> each;     // otherwise: per bonus
  Grid grid;                 // of every value the term takes
  double maxAbs = 0;

  // Where every bonus is a whole number from -128 to 127 (as the chaos
  // table's are), the slot of each, by bonus + 128.
  bool byteSlots = false;
  std::array<std::uint8_t, 256> byteSlot{};

  std::size_t slot(float b) const {
    if (byteSlots && b >= -128 && b <= 127) return byteSlot[static_cast<std::size_t>(b + 128)];
    return static_cast<std::size_t>(std::lower_bound(bonuses.begin(), bonuses.end(), b) -
                                    bonuses.begin());
  }
};

// Whether v is a whole number from -128 to 127.
bool isByte(float v) {
  return v >= -128 && v <= 127 && v == static_cast<float>(static_cast<int>(v));
}

Pmf termAt(const Pmf& base, Term term, float bonus) {
  auto value = [bonus](float y) { return y + bonus; };
  if (isStep(term))
    return mapByMonotoneKey(
        base, [&](float y) { return strikePiece(value(y)); },
        [&](float y) { return evaluateTerm(term, value(y)); });
  return mapMonotone(base, [&](float y) { return evaluateTerm(term, value(y)); });
}

Family makeFamily(const Pmf& base, Term term, std::vector<float> bonuses) {
  Family f;
  f.bonuses = std::move(bonuses);
  f.byteSlots = f.bonuses.size() <= 256 && std::all_of(f.bonuses.begin(), f.bonuses.end(), isByte);
  if (f.byteSlots)
    for (std::size_t s = 0; s < f.bonuses.size(); ++s)
      f.byteSlot[static_cast<std::size_t>(f.bonuses[s] + 128)] = static_cast<std::uint8_t>(s);
  // v + b and v - 10 are exact when every value, bonus and 10 lie on one
  // grid well inside 2^24 of its steps; the term is then the same
  // distribution moved by the bonus.
  Grid g = gridOf(base);
  double maxBonus = 0;
  for (float b : f.bonuses) {
    g = commonGrid(g, gridOf(b));
    maxBonus = std::max(maxBonus, std::fabs(static_cast<double>(b)));
  }
  if (term != Term::Identity) g = commonGrid(g, gridOf(10.0f));
  const double reach = gridOf(base).maxAbs + maxBonus + (term == Term::Identity ? 0 : 10);
  if (isAffine(term) && g.finite && exactOnGrid(g.exponent, reach)) {
    f.shifted = true;
    f.base = termAt(base, term, f.bonuses.front());
    const float sign = term == Term::NegatedPrimary ? -1.0f : 1.0f;
    for (float b : f.bonuses) f.shift.push_back(sign * (b - f.bonuses.front()));
    Grid tg = gridOf(f.base);
    double maxShift = 0;
    for (float s : f.shift) {
      tg = commonGrid(tg, gridOf(s));
      maxShift = std::max(maxShift, std::fabs(static_cast<double>(s)));
    }
    f.grid = tg;
    f.maxAbs = gridOf(f.base).maxAbs + maxShift;
    return f;
  }
  Grid tg = gridOf(0.0f);
  for (float b : f.bonuses) {
    f.each.push_back(termAt(base, term, b));
    const Grid eg = gridOf(f.each.back());
    tg = commonGrid(tg, eg);
    f.maxAbs = std::max(f.maxAbs, eg.maxAbs);
  }
  f.grid = tg;
  return f;
}

// Whether every distribution of an explicit family is the first one moved
// by a constant (a capped influence far from its cap, a step that never
// changes); the moves go to `shift`. Only meaningful on an exact grid,
// where the differences are exact.
bool movesOfFirst(const Family& f, std::vector<float>& shift) {
  const Pmf& first = f.each.front();
  shift.clear();
  for (const Pmf& t : f.each) {
    if (t.size() != first.size()) return false;
    auto difference = [&](std::size_t i) {
      return static_cast<double>(t.value[i]) - static_cast<double>(first.value[i]);
    };
    const double d = difference(0);
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t.prob[i] != first.prob[i] || difference(i) != d) return false;
    shift.push_back(static_cast<float>(d));
  }
  return true;
}

// At most three terms enter one sum.
constexpr std::size_t kMaxTerms = 3;

template <std::size_t N>
struct Keyed {
  std::array<float, N> bonus{};
  double probability;
};
using Combo = Keyed<kMaxTerms>;  // a bonus per term

// The order std::sort leaves `combos` in by their bonuses, which decides the
// order in which equal ones' probabilities are added. Bonuses that are all
// whole numbers from -32768 to 32767 (as the chaos table's and their sums
// are) are sorted as one 64-bit key each, 16 bits a bonus: the keys compare
// as the bonuses do, so the same sort makes the same moves, at a fraction of
// the cost of comparing arrays of floats and moving the combinations.
template <std::size_t N>
std::vector<std::uint32_t> sortedOrder(const std::vector<Keyed<N>>& combos) {
  static_assert(N <= 4, "four bonuses of 16 bits fill a key");
  struct Packed {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<Packed> packed(combos.size());
  bool whole = true;
  for (std::size_t k = 0; k < combos.size() && whole; ++k) {
    std::uint64_t key = 0;
    for (const float b : combos[k].bonus) {
      const int w = b >= -32768 && b <= 32767 ? static_cast<int>(b) : 0;
      if (b != static_cast<float>(w)) whole = false;
      key = key << 16 | static_cast<std::uint64_t>(w + 32768);
    }
    packed[k] = {key, static_cast<std::uint32_t>(k)};
  }
  std::vector<std::uint32_t> order(combos.size());
  if (whole) {
    std::sort(packed.begin(), packed.end(),
              [](const Packed& a, const Packed& b) { return a.key < b.key; });
    for (std::size_t k = 0; k < packed.size(); ++k) order[k] = packed[k].index;
    return order;
  }
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return combos[a].bonus < combos[b].bonus; });
  return order;
}

// Equal keys merged, in increasing order.
template <std::size_t N>
std::vector<Keyed<N>> merged(const std::vector<Keyed<N>>& combos) {
  std::vector<Keyed<N>> out;
  out.reserve(combos.size());
  for (const std::uint32_t k : sortedOrder(combos)) {
    const Keyed<N>& c = combos[k];
    if (!out.empty() && out.back().bonus == c.bonus)
      out.back().probability += c.probability;
    else
      out.push_back(c);
  }
  return out;
}

}  // namespace

struct SumScratch::Buffers {
  // The combinations' open-addressing table: a slot's key (with a leading
  // 1, so that 0 marks a free slot) and probability. Every slot is free
  // again when a sum has read the table.
  std::vector<std::uint32_t> slotKey;
  std::vector<double> slotProb;
  std::vector<std::uint32_t> filled;
  std::vector<std::pair<std::uint32_t, double>> found, sorting;
  // For one or two bonuses that vary: a slot per key, all unseen between
  // sums.
  std::unique_ptr<double[]> directProb;
  std::vector<std::uint8_t> directSeen;
  // What was gathered, by the varying rows, and of which outcomes.
  const ChaosDistribution* gatheredFor = nullptr;
  std::vector<std::pair<std::uint32_t, std::vector<std::pair<std::uint32_t, double>>>> gathered;
  // The sums of whole numbers: the terms' distributions, each group's part
  // as it is made, the parts, and the mixture with the moved terms added.
  // exactSum's keys (in the order of its combinations) and the keys merged.
  struct Key {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<Key> keys;
  std::vector<std::pair<std::uint64_t, double>> merged;
  WholeScratch whole;
  WholeParts terms;
  std::array<WholeParts, 2> group;
  WholeParts parts;
  std::array<WholeParts, 2> result;
};

SumScratch::SumScratch() : buffers_(std::make_unique<Buffers>()) {}
SumScratch::~SumScratch() = default;

namespace {

class Summer {
 public:
  // `fast`: buffers for sums of whole numbers, or none (every distribution
  // a Pmf of its own, as the tests' reference computes it).
  Summer(std::vector<Family> families, WorkBudget& budget, SumScratch::Buffers* fast)
      : families_(std::move(families)), budget_(budget), fast_(fast) {
    // Whether the sum of the first j + 1 terms is exact. Twice the reach
    // leaves room for the moves, which are differences of values.
    Grid g = gridOf(0.0f);
    double reach = 0;
    bool whole = true;
    for (const Family& f : families_) {
      g = commonGrid(g, f.grid);
      reach += f.maxAbs;
      exactPrefix_.push_back(g.finite && exactOnGrid(g.exponent, 2 * reach));
      // Whole numbers whose every sum on the way (the moves, up to twice the
      // reach, the others' values and the moved terms' added) stays below
      // 2^24.
      whole = whole && f.grid.finite && f.grid.exponent >= 0;
      wholePrefix_.push_back(whole && exactPrefix_.back() && 4 * reach < 16777216.0);
    }
  }

  Pmf sum(std::size_t count, const std::vector<Combo>& combos) {
    if (exactPrefix_[count - 1]) return exactSum(count, combos);
    const std::size_t last = count - 1;
    // Grouped by the bonus of the last term: the sum of the others given
    // that bonus, then the last term added with rounding.
    std::map<float, std::vector<Combo>> byLast;
    for (const Combo& c : combos) byLast[c.bonus[last]].push_back(c);
    // Merged as they come whenever the parts waiting exceed the largest
    // distribution allowed, so that a sum too large to hold is given up
    // after a few parts rather than after all of them.
    std::vector<Pmf> parts;
    std::vector<double> weights;
    std::size_t waiting = 0;
    auto mergeWaiting = [&] {
      std::vector<std::pair<double, const Pmf*>> mix;
      for (std::size_t k = 0; k < parts.size(); ++k) mix.emplace_back(weights[k], &parts[k]);
      Pmf merged = mixture(mix, &budget_);
      parts.assign(1, std::move(merged));
      weights.assign(1, 1.0);
      waiting = parts.front().size();
    };
    for (auto& [b, group] : byLast) {
      if (count == 1) {
        double p = 0;
        for (const Combo& c : group) p += c.probability;
        parts.push_back(termFor(last, b));
        weights.push_back(p);
      } else {
        parts.push_back(addPmf(sum(last, group), termFor(last, b), &budget_));
        weights.push_back(1.0);
      }
      checkSupport(parts.back().size());
      waiting += parts.back().size();
      if (waiting > kMaxSupport) mergeWaiting();
    }
    mergeWaiting();
    return std::move(parts.front());
  }

 private:
  // Term k at bonus b as a distribution of its own.
  Pmf termFor(std::size_t k, float b) const {
    const Family& f = families_[k];
    const std::size_t s = f.slot(b);
    if (!f.shifted) return f.each[s];
    const float move = f.shift[s];
    return mapMonotone(f.base, [move](float v) { return v + move; });
  }

  Pmf exactSum(std::size_t count, const std::vector<Combo>& combos) {
    // Terms that the bonus only moves, with their moves; the others.
    std::vector<const Pmf*> movedBase(count, nullptr);
    std::vector<std::vector<float>> moves(count);
    std::vector<std::size_t> others;
    for (std::size_t k = 0; k < count; ++k) {
      const Family& f = families_[k];
      if (f.shifted) {
        movedBase[k] = &f.base;
        moves[k] = f.shift;
      } else if (movesOfFirst(f, moves[k])) {
        movedBase[k] = &f.each.front();
      } else {
        others.push_back(k);
      }
    }
    if (fast_ && wholePrefix_[count - 1]) {
      std::optional<Pmf> whole = wholeSum(count, combos, movedBase, moves, others);
      if (whole) return std::move(*whole);
    }
    // Per combination of the other terms' bonuses: the distribution of the
    // summed moves.
    // Keyed by the others' bonuses, then the summed move (in the last
    // place, so that one sort brings each group together in order).
    std::vector<Keyed<kMaxTerms + 1>> keyed;
    keyed.reserve(combos.size());
    for (const Combo& c : combos) {
      Keyed<kMaxTerms + 1> k{};
      for (std::size_t i = 0; i < others.size(); ++i) k.bonus[i] = c.bonus[others[i]];
      float move = 0;
      for (std::size_t t = 0; t < count; ++t)
        if (movedBase[t]) move += moves[t][families_[t].slot(c.bonus[t])];
      k.bonus[kMaxTerms] = move + 0.0f;
      k.probability = c.probability;
      keyed.push_back(k);
    }
    keyed = merged(keyed);
    std::vector<Pmf> parts;
    for (std::size_t g = 0; g < keyed.size();) {
      std::size_t end = g;
      Pmf part;
      while (end < keyed.size() &&
             std::equal(keyed[end].bonus.begin(), keyed[end].bonus.begin() + others.size(),
                        keyed[g].bonus.begin())) {
        part.value.push_back(keyed[end].bonus[kMaxTerms]);
        part.prob.push_back(keyed[end].probability);
        ++end;
      }
      for (std::size_t i = 0; i < others.size(); ++i) {
        const Family& f = families_[others[i]];
        part = addPmf(part, f.each[f.slot(keyed[g].bonus[i])], &budget_);
      }
      parts.push_back(std::move(part));
      g = end;
    }
    std::vector<std::pair<double, const Pmf*>> mix;
    for (const Pmf& p : parts) mix.emplace_back(1.0, &p);
    Pmf result = mixture(mix, &budget_);
    for (std::size_t k = 0; k < count; ++k)
      if (movedBase[k]) result = addPmf(result, *movedBase[k], &budget_);
    return result;
  }

  // exactSum on whole numbers: its keys of the others' bonuses and the
  // summed move made as integers and sorted by the same std::sort (so that
  // equal ones are added in the same order), its parts, mixture and moved
  // terms in the scratch's buffers, the same additions in the same order.
  // Nothing when a key would not be whole numbers of 16 bits, which
  // sortedOrder sorts another way.
  std::optional<Pmf> wholeSum(std::size_t count, const std::vector<Combo>& combos,
                              const std::vector<const Pmf*>& movedBase,
                              const std::vector<std::vector<float>>& moves,
                              const std::vector<std::size_t>& others) {
    SumScratch::Buffers& b = *fast_;
    // 16 bits of a key as sortedOrder packs them, or false where it would not.
    auto packed16 = [](float v, std::uint64_t& key) {
      const int w = v >= -32768 && v <= 32767 ? static_cast<int>(v) : 0;
      key = key << 16 | static_cast<std::uint64_t>(w + 32768);
      return v == static_cast<float>(w);
    };
    b.keys.clear();
    for (std::size_t k = 0; k < combos.size(); ++k) {
      const Combo& c = combos[k];
      std::uint64_t key = 0;
      bool whole = true;
      for (std::size_t i = 0; i < kMaxTerms; ++i)
        whole &= packed16(i < others.size() ? c.bonus[others[i]] : 0.0f, key);
      float move = 0;
      for (std::size_t t = 0; t < count; ++t)
        if (movedBase[t]) move += moves[t][families_[t].slot(c.bonus[t])];
      whole &= packed16(move + 0.0f, key);
      if (!whole) return std::nullopt;
      b.keys.push_back({key, static_cast<std::uint32_t>(k)});
    }
    std::sort(b.keys.begin(), b.keys.end(),
              [](const SumScratch::Buffers::Key& x, const SumScratch::Buffers::Key& y) {
                return x.key < y.key;
              });
    // Equal keys merged, their probabilities added in the sorted order.
    b.merged.clear();
    for (const SumScratch::Buffers::Key& k : b.keys) {
      const double p = combos[k.index].probability;
      if (!b.merged.empty() && b.merged.back().first == k.key)
        b.merged.back().second += p;
      else
        b.merged.emplace_back(k.key, p);
    }
    auto field = [](std::uint64_t key, std::size_t i) {
      return static_cast<float>(static_cast<int>((key >> (16 * (kMaxTerms - i))) & 0xFFFF) - 32768);
    };

    // Every distribution of the others' families, then the moved terms.
    b.terms.clear();
    std::array<std::size_t, kMaxTerms> first{};
    for (std::size_t i = 0; i < others.size(); ++i) {
      first[i] = b.terms.count();
      for (const Pmf& t : families_[others[i]].each) b.terms.add(t);
    }
    // The moved terms that are small enough to be worth a copy (a few dice;
    // not 10000, whose sums addPmf makes by transforms anyway).
    constexpr std::size_t kCopied = 4096;
    std::array<std::size_t, kMaxTerms> moved{};
    for (std::size_t k = 0; k < count; ++k) {
      moved[k] = b.terms.count();
      if (movedBase[k] && movedBase[k]->size() <= kCopied) b.terms.add(*movedBase[k]);
    }
    b.parts.clear();
    for (std::size_t g = 0; g < b.merged.size();) {
      // A group: the same others' bonuses, the keys' upper 48 bits.
      const std::uint64_t group = b.merged[g].first >> 16;
      std::size_t end = g;
      // The group's moves; with no other term, a part as they are.
      WholeParts& movesPart = others.empty() ? b.parts : b.group[0];
      if (!others.empty()) movesPart.clear();
      for (; end < b.merged.size() && b.merged[end].first >> 16 == group; ++end)
        movesPart.push(static_cast<std::int32_t>(b.merged[end].first & 0xFFFF) - 32768,
                       b.merged[end].second);
      movesPart.close();
      std::size_t at = 0;
      for (std::size_t i = 0; i < others.size(); ++i) {
        const Family& f = families_[others[i]];
        const WholeView term = b.terms[first[i] + f.slot(field(b.merged[g].first, i))];
        WholeParts& into = i + 1 == others.size() ? b.parts : b.group[1 - at];
        if (&into != &b.parts) into.clear();
        addWhole(b.group[at][0], term, &budget_, b.whole, into);
        at = 1 - at;
      }
      g = end;
    }
    std::size_t r = 0;
    b.result[r].clear();
    mixWhole(b.parts, &budget_, b.whole, b.result[r]);
    std::optional<Pmf> large;  // once a moved term was too large to copy
    for (std::size_t k = 0; k < count; ++k) {
      if (!movedBase[k]) continue;
      if (!large && movedBase[k]->size() <= kCopied) {
        b.result[1 - r].clear();
        addWhole(b.result[r][0], b.terms[moved[k]], &budget_, b.whole, b.result[1 - r]);
        r = 1 - r;
        continue;
      }
      if (!large) large = b.result[r].toPmf(0);
      large = addPmf(*large, *movedBase[k], &budget_);
    }
    if (large) return std::move(*large);
    return b.result[r].toPmf(0);
  }

  std::vector<Family> families_;
  WorkBudget& budget_;
  SumScratch::Buffers* fast_;
  std::vector<bool> exactPrefix_;
  std::vector<bool> wholePrefix_;
};

// The combinations of the terms' bonuses, each with the sum of its
// outcomes' probabilities added in the outcomes' order, in increasing order
// of the bonuses: floats in an open-addressing table.
std::vector<Combo> combosOfFloats(const std::vector<SumTerm>& terms,
                                  const std::vector<BonusOutcome>& outcomes) {
  // Thousands of outcomes come to a few hundred combinations: gathered in a
  // small open-addressing table before the sort.
  std::vector<Combo> table(std::bit_ceil(outcomes.size() * 2 + 2));
  std::vector<unsigned char> used(table.size(), 0);
  // The slots in use, so that the few hundred are read without a scan of
  // the whole table. Their keys differ, so the order they are read in does
  // not change what the sort below makes of them.
  std::vector<std::size_t> filled;
  const std::size_t mask = table.size() - 1;
  for (const BonusOutcome& o : outcomes) {
    Combo c{};
    std::uint64_t h = 1469598103934665603ULL;
    for (std::size_t k = 0; k < terms.size(); ++k) {
      c.bonus[k] = o.bonus[terms[k].characteristic + 1] + 0.0f;
      h = (h ^ std::bit_cast<std::uint32_t>(c.bonus[k])) * 1099511628211ULL;
    }
    std::size_t slot = static_cast<std::size_t>(h ^ (h >> 29)) & mask;
    while (used[slot] && table[slot].bonus != c.bonus) slot = (slot + 1) & mask;
    if (!used[slot]) {
      used[slot] = 1;
      filled.push_back(slot);
      table[slot] = Combo{c.bonus, 0};
    }
    table[slot].probability += o.probability;
  }
  std::vector<Combo> combos;
  combos.reserve(filled.size());
  for (const std::size_t k : filled) combos.push_back(table[k]);
  return merged(combos);
}

// The same from the bonuses' bytes. The terms whose bonus is the same in
// every outcome (INT's and APP's: no chaos row raises them) are left out of
// the key, which the others make a byte each: for one or two, the index of
// a slot of a table kept from one sum to the next; for three, a 32-bit key
// (after a leading 1, so that 0 marks a free slot) in an open-addressing
// table. Either way every combination's probability is its outcomes' added
// in their order, and the keys compare as the bonuses do.
// Pairs of keys of `bytes` bytes sorted by their keys: a counting sort
// of each byte, the last first, each pass stable.
void sortByBytes(std::vector<std::pair<std::uint32_t, double>>& v, std::size_t bytes,
                 std::vector<std::pair<std::uint32_t, double>>& spare) {
  spare.resize(v.size());
  for (std::size_t pass = 0; pass < bytes; ++pass) {
    const unsigned shift = static_cast<unsigned>(8 * pass);
    std::array<std::size_t, 257> at{};
    for (const auto& x : v) ++at[((x.first >> shift) & 0xFF) + 1];
    for (std::size_t d = 1; d < at.size(); ++d) at[d] += at[d - 1];
    for (const auto& x : v) spare[at[(x.first >> shift) & 0xFF]++] = x;
    v.swap(spare);
  }
}

// The combinations of M varying bytes (M of 0 to 2) into b.found: each
// key the index of a slot.
template <std::size_t M>
void gatherDirect(const std::array<const std::uint8_t*, kMaxTerms>& rows, const double* p,
                  std::size_t n, SumScratch::Buffers& b) {
  const std::size_t size = std::size_t{1} << (8 * M);
  if (b.directSeen.size() < size) {
    // A slot's probability is set when it is first seen: left unset here.
    b.directProb.reset(new double[size]);
    b.directSeen.assign(size, 0);
  }
  double* prob = b.directProb.get();
  std::uint8_t* seen = b.directSeen.data();
  b.filled.clear();
  for (std::size_t k = 0; k < n; ++k) {
    std::uint32_t key = 0;
    if constexpr (M >= 1) key = rows[0][k];
    if constexpr (M == 2) key = key << 8 | rows[1][k];
    if (!seen[key]) {
      seen[key] = 1;
      prob[key] = 0;
      b.filled.push_back(key);
    }
    prob[key] += p[k];
  }
  b.found.clear();
  for (const std::uint32_t key : b.filled) {
    b.found.emplace_back(key, prob[key]);
    seen[key] = 0;
  }
}

// The same for three bytes: a 32-bit key (after a leading 1, so that 0
// marks a free slot) in an open-addressing table.
void gatherHashed(const std::array<const std::uint8_t*, kMaxTerms>& rows, const double* p,
                  std::size_t n, SumScratch::Buffers& b) {
  const std::size_t size = std::bit_ceil(n * 2 + 2);
  if (b.slotKey.size() < size) {
    b.slotKey.assign(size, 0);
    b.slotProb.resize(size);
  }
  const std::size_t mask = b.slotKey.size() - 1;
  const int shift = 32 - std::countr_zero(b.slotKey.size());
  std::uint32_t* slotKey = b.slotKey.data();
  double* slotProb = b.slotProb.data();
  b.filled.clear();
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t key =
        std::uint32_t{1} << 24 | std::uint32_t{rows[0][k]} << 16 | rows[1][k] << 8 | rows[2][k];
    std::size_t slot = (key * 0x9E3779B1u) >> shift;
    while (slotKey[slot] != key && slotKey[slot] != 0) slot = (slot + 1) & mask;
    if (slotKey[slot] == 0) {
      slotKey[slot] = key;
      slotProb[slot] = 0;
      b.filled.push_back(static_cast<std::uint32_t>(slot));
    }
    slotProb[slot] += p[k];
  }
  b.found.clear();
  for (const std::uint32_t slot : b.filled) {
    b.found.emplace_back(slotKey[slot] & 0xFFFFFF, slotProb[slot]);
    slotKey[slot] = 0;
  }
}

// The same from the bonuses' bytes. The terms whose bonus is the same in
// every outcome (INT's and APP's: no chaos row raises them) are left out of
// the key, which the others make a byte each: for one or two, the index of
// a slot of a table kept from one sum to the next; for three, a hashed key.
// Either way every combination's probability is its outcomes' added in
// their order, and the keys compare as the bonuses do. Sums over the same
// varying bonuses (DEX's of DEX and of its strike rank, POW's of POW and of
// 交渉) share one gathering.
std::vector<Combo> combosOfBytes(const std::vector<SumTerm>& terms, const ChaosDistribution& chaos,
                                 SumScratch::Buffers& b) {
  const std::size_t n = chaos.outcomes.size();
  std::array<const std::uint8_t*, kMaxTerms> rows{};
  std::array<std::size_t, kMaxTerms> varying{};
  std::size_t m = 0;
  std::uint32_t which = 0;  // the varying rows, 4 bits each, and their count
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const auto row = static_cast<std::size_t>(terms[t].characteristic) + 1;
    if (chaos.bytes.constant[row]) continue;
    rows[m] = chaos.bytes.row[row].data();
    which = which << 4 | static_cast<std::uint32_t>(row);
    varying[m++] = t;
  }
  which = which << 4 | static_cast<std::uint32_t>(m);
  if (b.gatheredFor != &chaos) {
    b.gathered.clear();
    b.gatheredFor = &chaos;
  }
  const auto cached = std::find_if(b.gathered.begin(), b.gathered.end(),
                                   [&](const auto& g) { return g.first == which; });
  if (cached != b.gathered.end()) {
    b.found = cached->second;
  } else {
    const double* p = chaos.bytes.probability.data();
    if (m == 0) gatherDirect<0>(rows, p, n, b);
    if (m == 1) gatherDirect<1>(rows, p, n, b);
    if (m == 2) gatherDirect<2>(rows, p, n, b);
    if (m == 3) gatherHashed(rows, p, n, b);
    // The keys differ: any sort leaves them in the one order, here a byte
    // at a time from the last.
    sortByBytes(b.found, m, b.sorting);
    b.gathered.emplace_back(which, b.found);
  }
  Combo fixed{};
  for (std::size_t t = 0; t < terms.size(); ++t) {
    const auto row = static_cast<std::size_t>(terms[t].characteristic) + 1;
    if (chaos.bytes.constant[row]) fixed.bonus[t] = BonusBytes::value(chaos.bytes.row[row][0]);
  }
  std::vector<Combo> combos(b.found.size(), fixed);
  for (std::size_t c = 0; c < combos.size(); ++c) {
    for (std::size_t v = 0; v < m; ++v)
      combos[c].bonus[varying[v]] =
          BonusBytes::value(static_cast<std::uint8_t>(b.found[c].first >> (8 * (m - 1 - v))));
    combos[c].probability = b.found[c].second;
  }
  return combos;
}

void checkTerms(const std::vector<SumTerm>& terms) {
  for (std::size_t i = 0; i < terms.size(); ++i)
    for (std::size_t j = i + 1; j < terms.size(); ++j)
      if (terms[i].characteristic == terms[j].characteristic)
        throw std::logic_error("a characteristic may enter a sum of terms only once");
  if (terms.size() > kMaxTerms) throw std::logic_error("too many terms in one sum");
}

Pmf sumOfCombos(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
                std::vector<Combo> combos, WorkBudget& budget, SumScratch::Buffers* fast) {
  // Bonuses that are the same in every outcome need no mixture: the sum is
  // certain to get them. Its probabilities stay the dice's own, counts over
  // 2^24 and exact, where weighing them by the outcomes' total (1 give or
  // take a few units in the last place) would tip a cumulative 1/2.
  if (combos.size() == 1) combos.front().probability = 1.0;

  std::vector<Family> families;
  for (std::size_t k = 0; k < terms.size(); ++k) {
    std::vector<float> bonuses;
    // A term's bonus takes a handful of values over the combinations: each
    // whole one of a byte marked in a table, read in order; any other found
    // where it goes among them.
    std::array<bool, 256> seen{};
    bool anySeen = false;
    for (const Combo& c : combos) {
      const float v = c.bonus[k];
      if (isByte(v)) {
        seen[static_cast<std::size_t>(v + 128)] = true;
        anySeen = true;
        continue;
      }
      const auto at = std::lower_bound(bonuses.begin(), bonuses.end(), v);
      if (at == bonuses.end() || *at != v) bonuses.insert(at, v);
    }
    if (anySeen) {
      std::vector<float> bytes;
      for (std::size_t v = 0; v < 256; ++v)
        if (seen[v]) bytes.push_back(static_cast<float>(static_cast<int>(v) - 128));
      std::vector<float> all(bonuses.size() + bytes.size());
      std::merge(bonuses.begin(), bonuses.end(), bytes.begin(), bytes.end(), all.begin());
      bonuses = std::move(all);
    }
    families.push_back(
        makeFamily(*base[terms[k].characteristic], terms[k].term, std::move(bonuses)));
  }
  Summer summer(std::move(families), budget, fast);
  return summer.sum(terms.size(), combos);
}

}  // namespace

float evaluateTerm(Term term, float v) {
  switch (term) {
    case Term::Identity:
      return v;
    case Term::Primary:
      return characteristicInfluence(v, true);
    case Term::NegatedPrimary:
      return -characteristicInfluence(v, true);
    case Term::Secondary:
      return characteristicInfluence(v, false);
    case Term::NegatedSecondary:
      return -characteristicInfluence(v, false);
    case Term::StrikeStep:
      return static_cast<float>(strikeRankStep(v));
    case Term::StrikeStepLessOne:
      return static_cast<float>(strikeRankStep(v) - 1);
  }
  return 0;
}

Pmf sumOfTerms(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
               const ChaosDistribution& chaos, WorkBudget& budget, SumScratch& scratch) {
  if (terms.empty()) return pointPmf(0);
  checkTerms(terms);
  SumScratch::Buffers& b = scratch.buffers();
  if (chaos.bytes.empty())
    return sumOfCombos(terms, base, combosOfFloats(terms, chaos.outcomes), budget, &b);
  return sumOfCombos(terms, base, combosOfBytes(terms, chaos, b), budget, &b);
}

Pmf sumOfTerms(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
               const std::vector<BonusOutcome>& outcomes, WorkBudget& budget) {
  ChaosDistribution chaos;
  chaos.outcomes = outcomes;
  chaos.bytes = bonusBytesOf(outcomes);
  SumScratch scratch;
  return sumOfTerms(terms, base, chaos, budget, scratch);
}

namespace detail {

Pmf sumOfTermsGeneral(const std::vector<SumTerm>& terms, const std::array<const Pmf*, 7>& base,
                      const std::vector<BonusOutcome>& outcomes, WorkBudget& budget) {
  if (terms.empty()) return pointPmf(0);
  checkTerms(terms);
  return sumOfCombos(terms, base, combosOfFloats(terms, outcomes), budget, nullptr);
}

}  // namespace detail

}  // namespace bestiaron::stats
