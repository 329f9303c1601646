// The spectral transform: a self-sorting mixed-radix complex transform for
// lengths that are products of 2, 3, 4 and 5.
//
//   FftTable table;
//   std::int64_t nfac = 0;
//   inifft(n, table, nfac, 7);            // factors, twiddles, the report on unit 7
//   fftgen(data, 1, n, 1, n, nfac, table, work, dt, 7);
//
// X[k] = scale * sum over j of x[j] * exp(+2 pi i j k / N), in natural order.
// Element j of sequence t sits at data[j * inc + t * jump].
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace ssi::fft {

constexpr std::int64_t maxfac = 99;

// Built once by inifft and only read afterwards; building it again for the
// same length gives the same table.
struct FftTable {
  std::array<std::int64_t, maxfac> factors{};
  // Twiddle k is (cos(k d), sin(k d)) with d = 6.28318530717958 / N.
  std::vector<std::complex<double>> twiddles;
  // Twiddle k again as (c, c, -s, s), the form in which the passes multiply
  // by it: the same values, copied and negated, so no rounding is involved.
  std::vector<std::array<double, 4>> twiddle_pairs;
};

// Factorises n (every 5, then every 4, then every 3, then at most one 2) and,
// on success, fills twiddles[0..n-1]. nfac is the factor count, 0 when n is
// below 2 or has a prime factor above 5, -1 when more than maxfac factors
// would be needed.
void fftfac(std::int64_t n, std::int64_t &nfac, std::span<std::int64_t> factors,
            std::int64_t maxfac, std::span<std::complex<double>> twiddles);

// Builds the table for length n and writes the factor report on report_unit.
// A length that cannot be transformed writes its message there and stops the
// run; a selected external back-end stops through its unavailable set-up.
void inifft(std::int64_t n, FftTable &table, std::int64_t &nfac, int report_unit);

// Transforms lot sequences of n values in place, then multiplies every value
// by scale. work needs the layout of data; it is overwritten. Nothing is
// written on report_unit.
void fftgen(std::span<std::complex<double>> data, std::int64_t lot, std::int64_t n,
            std::int64_t inc, std::int64_t jump, std::int64_t nfac, const FftTable &table,
            std::span<std::complex<double>> work, double scale, int report_unit);

// Runs the nfac passes with the factors and twiddles of the table,
// alternating between data and work; the result ends in data.
void fftpas(std::span<std::complex<double>> data, std::span<std::complex<double>> work,
            std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n,
            std::int64_t nfac, const FftTable &table);

// One pass of radix p (2, 3, 4 or 5) from source to destination, which must
// not overlap; la is the product of the factors of the passes already done.
void fftrad(std::span<const std::complex<double>> source,
            std::span<std::complex<double>> destination, const FftTable &table, std::int64_t inc,
            std::int64_t jump, std::int64_t lot, std::int64_t n, std::int64_t p, std::int64_t la);

// The process-wide back-end selector. The values 2, 5, 7, 10, 11 and 12 name
// external transform packages that this version does not provide; every other
// value, 6 included, names the built-in transform.
void select_backend(std::int64_t selector);
std::int64_t selected_backend();

} // namespace ssi::fft
