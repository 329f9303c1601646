// Time per transform of one sequence (increment 1, lot 1) for the
// lengths the generator meets, with the default number of threads, against
// FFTW (FFTW_ESTIMATE and FFTW_MEASURE, one thread) when it is installed.
// Also the cost of one fork and join, the transform with every loop forked
// and with none, and lots of 128 sequences whose loops cross the threshold:
// together they set the size below which a loop runs on the calling thread.
//
// The comparison with FFTW, interleaved so that both see the same machine:
//   fft_bench --benchmark_filter='^BM_transform/|^BM_fftw' --benchmark_repetitions=30
//             --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// The forked variants are best run on their own: after a parallel loop the
// worker threads spin for a while and slow down whatever runs next.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "fft/fft.h"
#include "fft/parallel_loop.h"
#include "files/units.h"

#if defined(SSI_HAVE_FFTW)
#include <fftw3.h>
#endif

namespace {

const std::vector<std::int64_t> lengths = {1000, 1024, 2000, 4096, 4500, 5000};

std::vector<std::complex<double>> input(std::int64_t n) {
  std::vector<std::complex<double>> values(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < values.size(); ++j) {
    values[j] = {std::sin(0.37 * static_cast<double>(j)), std::cos(0.11 * static_cast<double>(j))};
  }
  return values;
}

// lot sequences of n values one after another (increment 1, jump n), with
// the plan's measured fork threshold when threshold is negative.
void transform(benchmark::State &state, std::int64_t threshold, std::int64_t lot = 1) {
  const std::int64_t n = state.range(0);
  ssi::fft::TransformPlan plan(n, 7);
  ssi::reset_units();
  if (threshold >= 0) {
    plan.set_threading({.fork_threshold = threshold});
  }
  const ssi::fft::SequenceLayout layout{.lot = lot, .increment = 1, .jump = n};
  std::vector<std::complex<double>> data = input(n * lot);
  std::vector<std::complex<double>> work(data.size());
  // Norm-preserving, so repeated transforms neither overflow nor underflow.
  const double scale = 1.0 / std::sqrt(static_cast<double>(n));
  for (auto _ : state) {
    plan.transform(data, work, layout, scale);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
}

constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();

void BM_transform(benchmark::State &state) { transform(state, -1); }
void BM_transform_every_loop_forked(benchmark::State &state) { transform(state, 0); }
void BM_transform_no_loop_forked(benchmark::State &state) { transform(state, never); }

// 128 sequences: the loops of the later passes and the scaling write 128 n
// values each and so cross the threshold.
void BM_transform_lot128(benchmark::State &state) { transform(state, -1, 128); }
void BM_transform_lot128_no_loop_forked(benchmark::State &state) { transform(state, never, 128); }

void BM_fork_join_empty_loop(benchmark::State &state) {
  for (auto _ : state) {
    ssi::fft::detail::run_parallel(1000, 0,
                                   ssi::fft::detail::LoopBody([](std::int64_t, std::int64_t) {}));
  }
}

#if defined(SSI_HAVE_FFTW)
void fftw(benchmark::State &state, unsigned flags) {
  const std::int64_t n = state.range(0);
  // A plan made with FFTW_MEASURE would otherwise be reused, as wisdom, by a
  // later FFTW_ESTIMATE planning of the same length.
  fftw_forget_wisdom();
  fftw_complex *data = fftw_alloc_complex(static_cast<std::size_t>(n));
  // The positive sign of the exponent is FFTW's backward transform.
  fftw_plan plan = fftw_plan_dft_1d(static_cast<int>(n), data, data, FFTW_BACKWARD, flags);
  const std::vector<std::complex<double>> values = input(n);
  for (std::int64_t j = 0; j < n; ++j) {
    data[j][0] = values[static_cast<std::size_t>(j)].real();
    data[j][1] = values[static_cast<std::size_t>(j)].imag();
  }
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(data);
}
void BM_fftw_estimate(benchmark::State &state) { fftw(state, FFTW_ESTIMATE); }
void BM_fftw_measure(benchmark::State &state) { fftw(state, FFTW_MEASURE); }
#endif

// On a shared machine the fastest of several repetitions
// (--benchmark_repetitions) is the figure least disturbed by other work.
double fastest(const std::vector<double> &times) {
  return *std::min_element(times.begin(), times.end());
}

void with_lengths(benchmark::internal::Benchmark *b) {
  for (const std::int64_t n : lengths) {
    b->Arg(n);
  }
  b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", fastest);
}

BENCHMARK(BM_transform)->Apply(with_lengths);
BENCHMARK(BM_transform_no_loop_forked)->Apply(with_lengths);
BENCHMARK(BM_transform_every_loop_forked)->Apply(with_lengths);
BENCHMARK(BM_transform_lot128)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_transform_lot128_no_loop_forked)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_fork_join_empty_loop)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", fastest);
#if defined(SSI_HAVE_FFTW)
BENCHMARK(BM_fftw_estimate)->Apply(with_lengths);
BENCHMARK(BM_fftw_measure)->Apply(with_lengths);
#endif

} // namespace

BENCHMARK_MAIN();
