// The chaos roll in closed form. A nested roll is a chain of k doubling rows
// (k >= 0, each with the 1D95 chance q of the doubling row) ending in an
// ordinary row X, with X independent of k: X comes with chance
// P95(X) / (1 - q), k with chance q^k (1 - q), so k is even with chance
// 1 / (1 + q). The chain leaves X on the first line when k is even and the
// doubling text when it is odd, and the other one on the second.
#include "stats/chaos_distribution.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>

#include "chaos/chaos_table.h"
#include "stats/convolution.h"
#include "stats/dice_distribution.h"

namespace bestiaron::stats {

namespace {

// The outcomes of computeChaosDistribution in its order: the bonuses a
// byte each as BonusBytes holds them, [0] armour in the highest byte, and
// the probability's bits.
struct TabledOutcome {
  std::uint64_t bonuses;
  std::uint64_t probability;
};
constexpr TabledOutcome kOutcomeTable[] = {
#include "stats/chaos_outcomes_table.inc"
};

using RowChances = std::array<double, kChaosRows>;

// The chance of each row for one roll of 1D`sides`.
RowChances rowChances(float sides) {
  const auto& table = chaosTable();
  RowChances chance{};
  for (const auto& [face, count] : dieFaceCounts(sides)) {
    for (int i = 0; i < kChaosRows; ++i) {
      if (face >= static_cast<float>(table[i].low) && face <= static_cast<float>(table[i].high))
        chance[i] += static_cast<double>(count) / kRandomUnits;
    }
  }
  return chance;
}

int rowWith(ChaosEffect effect) {
  for (int i = 0; i < kChaosRows; ++i)
    if (chaosTable()[i].effect == effect) return i;
  return -1;
}

// One applied row's raise: the chaosBonus entry (-1 for none) and amount.
struct Raise {
  int index = -1;
  float amount = 0;
  double probability = 1;
};

std::vector<Raise> raisesOf(int rowIndex) {
  const ChaosRow& row = chaosTable()[rowIndex];
  if (row.effect != ChaosEffect::Bonus) return {Raise{}};
  if (row.rollCount == 0) return {Raise{row.bonusIndex, static_cast<float>(row.fixedBonus), 1}};
  const ChaosDice& d = row.dice[0];
  const Pmf sum = repeatedSum(dieFaces(static_cast<float>(d.sides)), d.count);
  std::vector<Raise> raises;
  for (std::size_t k = 0; k < sum.size(); ++k) {
    const int value = d.scale * static_cast<int>(sum.value[k]);
    raises.push_back(
        Raise{row.bonusIndex, static_cast<float>(row.fixedBonus + value), sum.prob[k]});
  }
  return raises;
}

// The raises of a roll that lands on each ordinary row with the given
// weights, equal raises of different rows merged.
std::vector<Raise> weightedRaises(const RowChances& weight) {
  std::vector<Raise> all;
  for (int i = 0; i < kChaosRows; ++i) {
    if (weight[i] == 0) continue;
    for (Raise r : raisesOf(i)) {
      r.probability *= weight[i];
      all.push_back(r);
    }
  }
  auto key = [](const Raise& r) { return std::make_pair(r.index, r.amount); };
  std::sort(all.begin(), all.end(),
            [&](const Raise& a, const Raise& b) { return key(a) < key(b); });
  std::vector<Raise> merged;
  for (const Raise& r : all) {
    if (!merged.empty() && key(merged.back()) == key(r))
      merged.back().probability += r.probability;
    else
      merged.push_back(r);
  }
  return merged;
}

BonusOutcome outcomeOf(const Raise& a, const Raise* b, double weight) {
  BonusOutcome o;
  if (a.index >= 0) o.bonus[a.index] += a.amount;
  if (b && b->index >= 0) o.bonus[b->index] += b->amount;
  o.probability = weight * a.probability * (b ? b->probability : 1.0);
  return o;
}

// The order std::sort leaves the outcomes in by their bonuses, which decides
// the order in which equal ones' probabilities are added. Bonuses that are
// all whole numbers from -128 to 127 (as the table's are) are sorted as one
// 64-bit key each, a byte per bonus: the keys compare as the bonuses do, so
// the same sort makes the same moves, at a fraction of the cost of moving
// and comparing the outcomes themselves.
std::vector<std::uint32_t> sortedOrder(const std::vector<BonusOutcome>& outcomes) {
  struct Keyed {
    std::uint64_t key;
    std::uint32_t index;
  };
  std::vector<Keyed> keyed(outcomes.size());
  bool packed = true;
  for (std::size_t k = 0; k < outcomes.size() && packed; ++k) {
    std::uint64_t key = 0;
    for (const float b : outcomes[k].bonus) {
      const int whole = b >= -128 && b <= 127 ? static_cast<int>(b) : 0;
      if (b != static_cast<float>(whole)) packed = false;
      key = key << 8 | static_cast<std::uint64_t>(whole + 128);
    }
    keyed[k] = {key, static_cast<std::uint32_t>(k)};
  }
  std::vector<std::uint32_t> order(outcomes.size());
  if (packed) {
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (std::size_t k = 0; k < keyed.size(); ++k) order[k] = keyed[k].index;
    return order;
  }
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return outcomes[a].bonus < outcomes[b].bonus;
  });
  return order;
}

// The roll's rows and lines, and with `withOutcomes` its outcomes (all but
// a few thousand instructions of the work).
ChaosDistribution computeChaosDistribution(bool withOutcomes) {
  const RowChances first = rowChances(100);
  const RowChances nested = rowChances(95);
  const int doubling = rowWith(ChaosEffect::Doubling);
  const int twice = rowWith(ChaosEffect::RollTwice);
  const double q = nested[doubling];
  const double pDoubling = first[doubling];
  const double pTwice = first[twice];

  // Where a chain of nested rolls ends.
  RowChances end{};
  for (int i = 0; i < kChaosRows; ++i)
    if (i != doubling && i != twice) end[i] = nested[i] / (1 - q);

  ChaosDistribution out;
  out.twoLines = pDoubling + pTwice;

  // One effect: a first roll on an ordinary row, or a doubling chain's end.
  RowChances single{};
  for (int i = 0; i < kChaosRows; ++i)
    if (i != doubling && i != twice) single[i] = first[i] + pDoubling * end[i];
  if (withOutcomes) {
    std::vector<BonusOutcome> outcomes;
    for (const Raise& r : weightedRaises(single)) outcomes.push_back(outcomeOf(r, nullptr, 1.0));
    // Two effects: the ends of the two chains of the roll-twice row.
    const std::vector<Raise> chainEnd = weightedRaises(end);
    for (const Raise& a : chainEnd)
      for (const Raise& b : chainEnd) outcomes.push_back(outcomeOf(a, &b, pTwice));
    for (const std::uint32_t k : sortedOrder(outcomes)) {
      const BonusOutcome& o = outcomes[k];
      if (!out.outcomes.empty() && out.outcomes.back().bonus == o.bonus)
        out.outcomes.back().probability += o.probability;
      else
        out.outcomes.push_back(o);
    }
    out.bytes = bonusBytesOf(out.outcomes);
  }

  const double even = 1 / (1 + q);
  for (int i = 0; i < kChaosRows; ++i) {
    ChaosRowChance c;
    c.row = i;
    if (i == twice) {
      c.rolled = pTwice;
      c.shown = 0;  // it has no text of its own
    } else if (i == doubling) {
      c.rolled = pDoubling + pTwice * (1 - (1 - q) * (1 - q));
      // Shown when the second chain doubles, or else when the first one
      // left the doubling text on top (an odd chain).
      c.shown = pDoubling + pTwice * (q + (1 - q) * (1 - even));
    } else {
      const double pi = end[i];
      c.rolled = first[i] + pDoubling * pi + pTwice * (1 - (1 - pi) * (1 - pi));
      // Shown when the second chain ends in it, or else when the second
      // chain does not double and the first ends in it with an even chain.
      c.shown = first[i] + pDoubling * pi + pTwice * (pi + (1 - pi) * (1 - q) * pi * even);
    }
    out.rows.push_back(c);
  }
  return out;
}

}  // namespace

BonusBytes bonusBytesOf(const std::vector<BonusOutcome>& outcomes) {
  BonusBytes out;
  for (auto& row : out.row) row.resize(outcomes.size());
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    for (std::size_t b = 0; b < 8; ++b) {
      const float v = outcomes[k].bonus[b];
      const int whole = v >= -128 && v <= 127 ? static_cast<int>(v) : 0;
      if (v != static_cast<float>(whole)) return {};
      out.row[b][k] = static_cast<std::uint8_t>(whole + 128);
    }
  }
  for (const BonusOutcome& o : outcomes) out.probability.push_back(o.probability);
  out.noteConstantRows();
  return out;
}

void BonusBytes::noteConstantRows() {
  for (std::size_t b = 0; b < 8; ++b)
    constant[b] = std::all_of(row[b].begin(), row[b].end(),
                              [&](std::uint8_t v) { return v == row[b].front(); });
}

namespace detail {

ChaosDistribution computeChaosDistribution() { return stats::computeChaosDistribution(true); }

}  // namespace detail

const ChaosDistribution& chaosDistribution() {
  // A property of the chaos table alone, and most of the work of a
  // creature's statistics (the 13,110 combinations of one or two effects
  // sorted and merged): the outcomes are read from the table that
  // tools/chaos_outcomes_table.cpp writes with the same computation, which
  // a test holds equal to it bit for bit. The rows take a few thousand
  // instructions and are computed.
  static const ChaosDistribution distribution = [] {
    ChaosDistribution out = computeChaosDistribution(false);
    for (auto& row : out.bytes.row) row.resize(std::size(kOutcomeTable));
    out.outcomes.resize(std::size(kOutcomeTable));
    out.bytes.probability.resize(std::size(kOutcomeTable));
    for (std::size_t k = 0; k < std::size(kOutcomeTable); ++k) {
      const auto& [bytes, bits] = kOutcomeTable[k];
      BonusOutcome& o = out.outcomes[k];
      for (std::size_t b = 0; b < 8; ++b) {
        const auto byte = static_cast<std::uint8_t>(bytes >> (56 - 8 * b));
        out.bytes.row[b][k] = byte;
        o.bonus[b] = BonusBytes::value(byte);
      }
      o.probability = std::bit_cast<double>(bits);
      out.bytes.probability[k] = o.probability;
    }
    out.bytes.noteConstantRows();
    return out;
  }();
  return distribution;
}

const ChaosDistribution& noChaos() {
  static const ChaosDistribution none = [] {
    ChaosDistribution out;
    out.outcomes.push_back(BonusOutcome{{}, 1.0});
    for (int i = 0; i < kChaosRows; ++i) out.rows.push_back(ChaosRowChance{i, 0, 0});
    out.bytes = bonusBytesOf(out.outcomes);
    return out;
  }();
  return none;
}

}  // namespace bestiaron::stats
