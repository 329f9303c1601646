#include <cmath>

#include "check.h"
#include "fft.h"

namespace ssi::fft {

void fftfac(std::int64_t n, std::int64_t &nfac, std::span<std::int64_t> factors,
            std::int64_t maxfac, std::span<std::complex<double>> twiddles) {
  SSI_CHECK(maxfac <= static_cast<std::int64_t>(factors.size()), "fftfac: factor list too short");
  nfac = 0;
  if (n < 2) {
    return;
  }
  // Trial divisors from 5 down: every 5 first, then every 4, then every 3,
  // and a 2 only when the remainder is 2.
  std::int64_t p = 5;
  std::int64_t r = n;
  for (;;) {
    if (r % p != 0) {
      --p;
      if (p == 1) {
        nfac = 0;
        return;
      }
      continue;
    }
    ++nfac;
    if (nfac > maxfac) {
      nfac = -1;
      return;
    }
    factors[static_cast<std::size_t>(nfac - 1)] = p;
    r /= p;
    if (r == 1) {
      break;
    }
  }

  // The short two pi is part of the output: the angles are k times one
  // quotient, not full-precision multiples of pi.
  SSI_CHECK(static_cast<std::int64_t>(twiddles.size()) >= n, "fftfac: twiddle list too short");
  constexpr double two_pi_short = 6.28318530717958;
  const double d = two_pi_short / static_cast<double>(n);
  for (std::int64_t k = 0; k < n; ++k) {
    const double angle = static_cast<double>(k) * d;
    twiddles[static_cast<std::size_t>(k)] = {std::cos(angle), std::sin(angle)};
  }
}

} // namespace ssi::fft
