#include <array>
#include <cmath>

#include "base/stop.h"
#include "fft.h"
#include "records/record_io.h"
#include "set_up.h"

namespace ssi::fft {

std::int64_t factorise(std::int64_t length, std::span<std::int64_t> factors) {
  if (length < 2) {
    return 0;
  }
  // Trial divisors from 5 down: every 5 first, then every 4, then every 3,
  // and a 2 only when the remainder is 2.
  const auto capacity = static_cast<std::int64_t>(factors.size());
  std::int64_t count = 0;
  std::int64_t p = 5;
  std::int64_t r = length;
  for (;;) {
    if (r % p != 0) {
      --p;
      if (p == 1) {
        return 0;
      }
      continue;
    }
    ++count;
    if (count > capacity) {
      return -1;
    }
    factors[static_cast<std::size_t>(count - 1)] = p;
    r /= p;
    if (r == 1) {
      return count;
    }
  }
}

void fill_twiddles(std::span<std::complex<double>> twiddles) {
  // The short two pi is part of the output: the angles are k times one
  // quotient, not full-precision multiples of pi.
  constexpr double two_pi_short = 6.28318530717958;
  const double d = two_pi_short / static_cast<double>(twiddles.size());
  for (std::size_t k = 0; k < twiddles.size(); ++k) {
    const double angle = static_cast<double>(k) * d;
    twiddles[k] = {std::cos(angle), std::sin(angle)};
  }
}

TransformPlan::TransformPlan(std::int64_t length, int report_unit, Stop refusal) : length_(length) {
  if (detail::is_external_backend(selected_transform_backend())) {
    detail::external_backend_setup();
  }
  std::array<std::int64_t, factor_capacity> factors{};
  const std::int64_t count = factorise(length, factors);
  // A failed factorisation stops the run here, after its message.
  detail::report_factors(report_unit, length, count, factors, refusal);
  factors_.assign(factors.begin(), factors.begin() + count);
  twiddles_.resize(static_cast<std::size_t>(length));
  fill_twiddles(twiddles_);
  twiddle_pairs_.reserve(twiddles_.size());
  for (const std::complex<double> &w : twiddles_) {
    twiddle_pairs_.push_back({w.real(), w.real(), -w.imag(), w.imag()});
  }
}

namespace detail {

void report_factors(int unit, std::int64_t length, std::int64_t count,
                    std::span<const std::int64_t> factors, const Stop &refusal) {
  if (count == 0) {
    // clang-format off
    static const Layout not_decomposable{"(' *** STOP *** (SECOND)'/      I10,' N EST PAS DECOMPOSABLE EN PRODUIT DE 2 3 4 ET 5'//)"_layout};
    // clang-format on
    write(unit, not_decomposable, length);
    throw refusal;
  }
  if (count < 0) {
    // clang-format off
    static const Layout too_many{"(' *** STOP *** (SECOND)'/ ' PLUS DE',I10,'  FACTEURS'/ ' IL FAUT AUGMENTER MAXFAC'//)"_layout};
    // clang-format on
    write(unit, too_many, factor_capacity);
    throw refusal;
  }
  // clang-format off
  static const Layout report{"( //  ' MULTIPLICATEURS DE NT'/ ' ====================='/      T10,'NT =',I5,' =',(T24,20(I2:' *')))"_layout};
  // clang-format on
  static const Layout trailer{"(//)"_layout};
  write(unit, report, length, factors.first(static_cast<std::size_t>(count)));
  write(unit, trailer);
}

} // namespace detail
} // namespace ssi::fft
