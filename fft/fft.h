// The spectral transform: a self-sorting mixed-radix complex transform for
// lengths that are products of 2, 3, 4 and 5.
//
//   const TransformPlan plan(n, 7);       // factors, twiddles, the report on unit 7
//   plan.transform(data, work, single_sequence, dt);
//
// X[k] = scale * sum over j of x[j] * exp(+2 pi i j k / N), in natural order.
// Element j of sequence t sits at data[j * increment + t * jump].
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "base/stop.h"

namespace ssi::fft {

// The most factors a plan holds; the report names the limit MAXFAC.
constexpr std::int64_t factor_capacity = 99;

// Where the sequences of a transform sit: element j of sequence t is at
// j * increment + t * jump, for lot sequences. The work array has the same
// layout as the data.
struct SequenceLayout {
  std::int64_t lot = 1;
  std::int64_t increment = 1;
  std::int64_t jump = 0;
};

// One sequence of consecutive values, the layout of the spectrum writer.
constexpr SequenceLayout single_sequence{};

// Measured in bench/ (fft_bench): one fork and join of two threads costs
// about 3 us on a quiet machine, half of what a serial pass takes to write
// 6 000 to 22 000 values, and far more when other processes compete for the
// cores. A loop forks only when it writes several times more than that; a
// single sequence of up to 5000 values never does.
constexpr std::int64_t measured_fork_threshold = 65536;

// How the loops of a transform use threads. A loop that writes fewer values
// than fork_threshold runs on the calling thread; a larger one forks
// `threads` threads, or thread_count() when threads is 0. The
// results are the same bits for every setting.
struct Threading {
  std::int64_t fork_threshold = measured_fork_threshold;
  int threads = 0;
};

// Stores the factors of length in factors: every 5 first, then every 4, then
// every 3, then at most one 2, the order in which the passes apply them.
// Returns their count; 0 when length is below 2 or has a prime factor above
// 5, -1 when more than factors.size() factors would be needed.
std::int64_t factorise(std::int64_t length, std::span<std::int64_t> factors);

// Twiddle k of a length of twiddles.size(): (cos(k d), sin(k d)) with
// d = 6.28318530717958 / length, the short two pi that the output carries.
void fill_twiddles(std::span<std::complex<double>> twiddles);

// The factors and twiddles of one length, built once and only read by the
// transforms that use them.
class TransformPlan {
public:
  // A plan for no length yet, to be assigned a built one; a transform with
  // it is a programming error.
  TransformPlan() = default;

  // Builds the plan for length and writes the factor report on report_unit.
  // A length that cannot be transformed writes its message there and stops
  // the run; a selected external back-end stops through its unavailable
  // set-up before anything is written. `refusal` is the stop that a length
  // that cannot be transformed ends the run with, after its message: the
  // plain one, or one that names the line the length came from.
  TransformPlan(std::int64_t length, int report_unit, Stop refusal = Stop{});

  std::int64_t length() const { return length_; }
  std::span<const std::int64_t> factors() const { return factors_; }
  std::span<const std::complex<double>> twiddles() const { return twiddles_; }
  // Twiddle k again as (c, c, -s, s), the form in which the passes multiply
  // by it: the same values, copied and negated, so no rounding is involved.
  std::span<const std::array<double, 4>> twiddle_pairs() const { return twiddle_pairs_; }

  const Threading &threading() const { return threading_; }
  void set_threading(const Threading &threading) { threading_ = threading; }

  // Transforms the sequences of data in place, then multiplies every value by
  // scale. work needs the layout of data; it is overwritten.
  void transform(std::span<std::complex<double>> data, std::span<std::complex<double>> work,
                 const SequenceLayout &layout, double scale) const;

  // Runs one pass per factor, alternating between data and work; the result
  // ends in data, unscaled.
  void run_passes(std::span<std::complex<double>> data, std::span<std::complex<double>> work,
                  const SequenceLayout &layout) const;

private:
  std::int64_t length_ = 0;
  std::vector<std::int64_t> factors_;
  std::vector<std::complex<double>> twiddles_;
  std::vector<std::array<double, 4>> twiddle_pairs_;
  Threading threading_;
};

// The process-wide back-end selector. The values 2, 5, 7, 10, 11 and 12 name
// external transform packages that this version does not provide; every other
// value, 6 included, names the built-in transform.
void select_transform_backend(std::int64_t selector);
std::int64_t selected_transform_backend();

} // namespace ssi::fft
