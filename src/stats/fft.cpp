// The iterative radix-2 transform: bit-reversed order, then log2 n passes
// of butterflies.
#include "stats/fft.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace bestiaron::stats {

Fft::Fft(std::size_t n) : n_(n), twiddle_(n) {
  // The factors of the pass of half-length h, e^(-pi i k / h) for k < h, at
  // h + k: each pass reads its own in order. Each straight from its angle,
  // not by repeated multiplication, so that every one is exact to the last
  // bit or two; the passes share them (k / h = 2k / 2h).
  for (std::size_t k = 0; k < n / 2; ++k)
    twiddle_[n / 2 + k] =
        std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n));
  for (std::size_t h = n / 4; h >= 1; h /= 2)
    for (std::size_t k = 0; k < h; ++k) twiddle_[h + k] = twiddle_[2 * h + 2 * k];
}

void Fft::transform(std::vector<std::complex<double>>& x, bool inverse) const {
  const std::size_t n = n_;
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  // Products written out: std::complex's operator* checks for infinities
  // and NaN on every call, several times slower.
  const double sign = inverse ? -1.0 : 1.0;
  auto pass = [&](std::size_t half, std::size_t from, std::size_t to) {
    const std::complex<double>* factors = twiddle_.data() + half;
    for (std::size_t start = from; start < to; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const std::complex<double> w = factors[k];
        const double wr = w.real(), wi = sign * w.imag();
        std::complex<double>& a = x[start + k];
        std::complex<double>& b = x[start + k + half];
        const double tr = wr * b.real() - wi * b.imag();
        const double ti = wr * b.imag() + wi * b.real();
        b = {a.real() - tr, a.imag() - ti};
        a = {a.real() + tr, a.imag() + ti};
      }
    }
  };
  // The short passes block by block, each block staying in the cache while
  // all its passes run; then the long passes over the whole.
  const std::size_t block = std::min<std::size_t>(n, std::size_t{1} << 13);
  for (std::size_t from = 0; from < n; from += block)
    for (std::size_t half = 1; half < block; half *= 2) pass(half, from, from + block);
  for (std::size_t half = block; half < n; half *= 2) pass(half, 0, n);
}

}  // namespace bestiaron::stats
