// The Mersenne Twister in blocks: std::mt19937's seeding, twist and
// tempering, written as loops over the whole state that the compiler turns
// into vector code.
#include "dice/random_source.h"

#include <algorithm>

// The block loops also in an AVX2 version where the compiler and the
// platform can choose between versions when the program starts (GCC's
// ifunc on x86-64 ELF): eight words per instruction instead of four, the
// same words.
// Defining BESTIARON_VECTOR_CLONES empty builds one version only.
#ifndef BESTIARON_VECTOR_CLONES
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) && \
    defined(__has_attribute)
#if __has_attribute(target_clones)
#define BESTIARON_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#endif
#ifndef BESTIARON_VECTOR_CLONES
#define BESTIARON_VECTOR_CLONES
#endif

namespace bestiaron {

namespace {

constexpr std::uint32_t kShift = 397;  // the twist's middle distance

inline std::uint32_t twisted(std::uint32_t word, std::uint32_t nextWord, std::uint32_t far) {
  const std::uint32_t y = (word & 0x80000000u) | (nextWord & 0x7fffffffu);
  return far ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

inline float unitOf(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680u;
  y ^= (y << 15) & 0xefc60000u;
  y ^= y >> 18;
  // Below 2^24 after the shift, so the signed conversion (one instruction
  // for four values) is exact.
  return static_cast<float>(static_cast<std::int32_t>(y >> 8)) * 0x1.0p-24f;
}

// The engine's next kBlock words, in place.
BESTIARON_VECTOR_CLONES void twistWords(std::uint32_t* x) {
  constexpr std::uint32_t kBlock = RandomSource::kBlock;
  // Stretches in which no index wraps: the first two read only words not yet
  // replaced, the third the new words kBlock - kShift before it. Every
  // stretch but the short ones is a multiple of eight words long, the length
  // the compiler's cheapest vector code needs.
  constexpr std::uint32_t kFirst = (kBlock - kShift) / 8 * 8;
  for (std::uint32_t i = 0; i < kFirst; ++i) x[i] = twisted(x[i], x[i + 1], x[i + kShift]);
  for (std::uint32_t i = kFirst; i < kBlock - kShift; ++i)
    x[i] = twisted(x[i], x[i + 1], x[i + kShift]);
  constexpr std::uint32_t kSecond = kBlock - kShift + (kShift - 1) / 8 * 8;
  for (std::uint32_t i = kBlock - kShift; i < kSecond; ++i)
    x[i] = twisted(x[i], x[i + 1], x[i + kShift - kBlock]);
  for (std::uint32_t i = kSecond; i < kBlock - 1; ++i)
    x[i] = twisted(x[i], x[i + 1], x[i + kShift - kBlock]);
  x[kBlock - 1] = twisted(x[kBlock - 1], x[0], x[kShift - 1]);
}

// The values of kBlock words.
BESTIARON_VECTOR_CLONES void temperWords(const std::uint32_t* x, float* out) {
  for (std::uint32_t i = 0; i < RandomSource::kBlock; ++i) out[i] = unitOf(x[i]);
}

}  // namespace

RandomSource::RandomSource(std::uint32_t seed) {
  state_[0] = seed;
  for (std::uint32_t i = 1; i < kBlock; ++i)
    state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
}

std::uint32_t RandomSource::refill(float* out) {
  twistWords(state_.data());
  temperWords(state_.data(), out);
  return kBlock;
}

std::uint64_t RandomSource::stepOver(std::uint64_t n) {
  const std::uint64_t blocks = n / kBlock;
  for (std::uint64_t b = 0; b < blocks; ++b) twistWords(state_.data());
  return blocks * kBlock;
}

void RandomSource::makeRoom(std::uint32_t n) {
  const std::uint32_t kept = end_ - next_;
  std::copy(unit_.begin() + next_, unit_.begin() + end_, unit_.begin());
  next_ = 0;
  end_ = kept;
  while (end_ < n) {
    const std::uint32_t made = refill(unit_.data() + end_);
    end_ += made;
    made_ += made;
  }
}

void RandomSource::skip(std::uint64_t n) {
  const std::uint32_t left = end_ - next_;
  if (n <= left) {
    next_ += static_cast<std::uint32_t>(n);
    return;
  }
  n -= left;
  next_ = end_ = 0;
  const std::uint64_t stepped = stepOver(n);
  made_ += stepped;
  n -= stepped;
  while (n > 0) {
    if (next_ == end_) makeRoom(1);
    const std::uint32_t here = static_cast<std::uint32_t>(std::min<std::uint64_t>(n, end_ - next_));
    next_ += here;
    n -= here;
  }
}

}  // namespace bestiaron
