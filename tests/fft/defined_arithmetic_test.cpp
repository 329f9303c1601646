// The transform's bits against a plain transcription of its definition:
// the passes, the butterflies with their literal constants, the twiddle
// products and the scaling, one component at a time in double arithmetic.
// Any reordering or fusing of operations in the passes shows up here.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "fft/fft.h"
#include "files/units.h"

namespace ssi::fft {
namespace {

// Recomputes the transform one component at a time and demands the same bits from the plan's own
// transform, for each length up to 5000 whose prime factors are 2, 3 and 5. The test feeds one
// random input to both sides. The reference applies a butterfly for each factor in turn, swapping
// two buffers between passes, then scales. Both sides take factors and twiddles from the same
// plan, so the comparison bears on the arithmetic, not on those tables.
struct C {
  double re;
  double im;
};
C operator+(C a, C b) { return {a.re + b.re, a.im + b.im}; }
C operator-(C a, C b) { return {a.re - b.re, a.im - b.im}; }
C operator*(double c, C a) { return {c * a.re, c * a.im}; }
C plus_i_times(C a, C b) { return {a.re - b.im, a.im + b.re}; }  // a + i b
C minus_i_times(C a, C b) { return {a.re + b.im, a.im - b.re}; } // a - i b

// Output r weights input j by a root of unity with positive exponent: for four inputs 0, 1, 0, 0
// the result is 1, i, -1, -i. Grouping and literal digits fix the rounding, so an algebraically
// equal rewrite can change the last bits.
std::vector<C> butterfly(const std::vector<C> &x) {
  switch (x.size()) {
  case 2:
    return {x[0] + x[1], x[0] - x[1]};
  case 3: {
    const C t = x[1] + x[2];
    const C a = x[0] - 0.5 * t;
    const C b = 0.866025403784437 * (x[1] - x[2]);
    return {x[0] + t, plus_i_times(a, b), minus_i_times(a, b)};
  }
  case 4: {
    const C t0 = x[0] + x[2];
    const C t1 = x[1] + x[3];
    const C t2 = x[0] - x[2];
    const C t3 = x[1] - x[3];
    return {t0 + t1, plus_i_times(t2, t3), t0 - t1, minus_i_times(t2, t3)};
  }
  // Any other size is handled as five, reading x[0] to x[4], so a plan's factors must be 2, 3, 4
  // or 5.
  default: {
    const double c72 = 0.309016994374947;
    const double c36 = 0.809016994374947;
    const double s72 = 0.951056516295154;
    const double s36 = 0.587785252292473;
    const C p1 = x[1] + x[4];
    const C p2 = x[2] + x[3];
    const C m1 = x[1] - x[4];
    const C m2 = x[2] - x[3];
    const C a1 = x[0] + c72 * p1 - c36 * p2;
    const C b1 = s72 * m1 + s36 * m2;
    const C a2 = x[0] - c36 * p1 + c72 * p2;
    const C b2 = s36 * m1 - s72 * m2;
    return {(x[0] + p1) + p2, plus_i_times(a1, b1), plus_i_times(a2, b2), minus_i_times(a2, b2),
            minus_i_times(a1, b1)};
  }
  }
}

std::vector<C> defined_transform(std::vector<C> data, const TransformPlan &plan, double scale) {
  const auto n = static_cast<std::int64_t>(data.size());
  std::vector<C> work(data.size());
  // Product of the factors already applied; it is the length of the runs that stay contiguous
  // within a pass.
  std::int64_t la = 1;
  const std::span<const std::int64_t> factors = plan.factors();
  const auto pass_count = static_cast<std::int64_t>(factors.size());
  for (std::int64_t k = 0; k < pass_count; ++k) {
    const std::int64_t p = factors[static_cast<std::size_t>(k)];
    const std::vector<C> &source = k % 2 == 0 ? data : work;
    std::vector<C> &destination = k % 2 == 0 ? work : data;
    const std::int64_t m = n / p;
    for (std::int64_t b = 0; b < m / la; ++b) {
      for (std::int64_t l = 0; l < la; ++l) {
        std::vector<C> x;
        for (std::int64_t r = 0; r < p; ++r) {
          // Inputs lie m apart, while outputs land la apart. With n = 6 and a first factor of 2, b
          // = 1 reads 1 and 4 and writes 2 and 3.
          x.push_back(source[static_cast<std::size_t>(b * la + l + r * m)]);
        }
        const std::vector<C> y = butterfly(x);
        for (std::int64_t r = 0; r < p; ++r) {
          C out = y[static_cast<std::size_t>(r)];
          // Multiplying by a twiddle of one is skipped, not just saved: its zero terms could turn
          // -0.0 into +0.0.
          if (b > 0 && r > 0) {
            const std::complex<double> w = plan.twiddles()[static_cast<std::size_t>(r * b * la)];
            const double c = w.real();
            const double s = w.imag();
            out = {c * out.re - s * out.im, s * out.re + c * out.im};
          }
          destination[static_cast<std::size_t>(b * p * la + r * la + l)] = out;
        }
      }
    }
    la *= p;
  }
  // After an odd number of passes the last destination was work.
  if (pass_count % 2 == 1) {
    data = work;
  }
  for (C &value : data) {
    // A complex product with (scale, 0), zero terms kept because they can decide the sign of a
    // zero result. Both components are computed before value is overwritten.
    value = {scale * value.re - value.im * 0.0, value.re * 0.0 + value.im * scale};
  }
  return data;
}

TEST(DefinedArithmetic, SameBitsForEveryLength) {
  std::mt19937_64 generator(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (std::int64_t n = 2; n <= 5000; ++n) {
    std::int64_t r = n;
    for (const std::int64_t p : {2, 3, 5}) {
      while (r % p == 0) {
        r /= p;
      }
    }
    // A remainder other than 1 means another prime factor: 12 is kept, 14 leaves 7 and is skipped.
    if (r != 1) {
      continue;
    }
    const TransformPlan plan(n, 7);
    std::vector<C> input(static_cast<std::size_t>(n));
    for (C &value : input) {
      value = {uniform(generator), uniform(generator)};
    }
    // Signed zeros and a value whose scaled zero terms decide the sign.
    input[0] = {-0.0, -0.0};
    const double scale = n % 2 == 0 ? 0.01 : -3.0;
    const std::vector<C> expected = defined_transform(input, plan, scale);

    std::vector<std::complex<double>> data;
    for (const C &value : input) {
      data.emplace_back(value.re, value.im);
    }
    std::vector<std::complex<double>> work(data.size());
    plan.transform(data, work, single_sequence, scale);
    // Comparing bytes tells -0.0 from +0.0, which == would not; it relies on C having the layout
    // of std::complex<double>, real part first.
    ASSERT_EQ(std::memcmp(data.data(), expected.data(), expected.size() * sizeof(C)), 0)
        << "N = " << n;
  }
  reset_units();
}

} // namespace
} // namespace ssi::fft
