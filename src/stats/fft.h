// A fast Fourier transform of power-of-two length, for the convolutions of
// long sums of dice.
//
// Written here rather than taken from FFTW, Debian's one double-precision
// FFT library: FFTW is GPL-licensed, which would bind every binary and
// package built from this tree, and its 2 MB are mapped at every start of
// the program, whether or not a statistic is computed. Radix 2 is all that
// the convolutions need.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace bestiaron::stats {

class Fft {
 public:
  // n a power of two, at least 2.
  explicit Fft(std::size_t n);

  // In place: x_k <- sum_j x_j e^(-2 pi i jk / n).
  void forward(std::vector<std::complex<double>>& x) const { transform(x, false); }
  // In place, the inverse without the factor 1/n.
  void inverse(std::vector<std::complex<double>>& x) const { transform(x, true); }

 private:
  void transform(std::vector<std::complex<double>>& x, bool inverse) const;

  std::size_t n_;
  std::vector<std::complex<double>> twiddle_;  // per pass, see the constructor
};

}  // namespace bestiaron::stats
