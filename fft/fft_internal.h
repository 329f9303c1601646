// Internals of the transform shared by its sources and its tests.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

#include "fft.h"

namespace ssi::fft::detail {

bool is_external_backend(std::int64_t selector);
// The set-up of an external transform package: not in this version.
[[noreturn]] void external_backend_setup(std::int64_t selector);

// Writes the factor report of a successful factorisation (nfac > 0), or the
// message for a length that cannot be transformed and stops the run.
void report_factors(int unit, std::int64_t n, std::int64_t nfac,
                    std::span<const std::int64_t> factors);

// The passes of fftpas without its copy back: true when an odd number of
// passes left the result in work.
bool run_passes(std::span<std::complex<double>> data, std::span<std::complex<double>> work,
                std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n,
                std::int64_t nfac, const FftTable &table);

// The last pass (la = n / p, a single block, no twiddles) run on the calling
// thread with the scaling of fftgen: destination = (scale, 0) times the
// pass's output, the same bits as the pass followed by the scaling. Each
// butterfly reads and writes one set of elements, so source may be
// destination.
void last_pass_scaled(const std::complex<double> *source, std::complex<double> *destination,
                      std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n,
                      std::int64_t p, double scale);

// The lot sequences fill the first lot * n elements one after another.
bool is_contiguous(std::int64_t inc, std::int64_t jump, std::int64_t lot, std::int64_t n);

// ---- parallel loops ----

struct Range {
  std::int64_t begin;
  std::int64_t end;
};

// The contiguous share of thread h (0-based) of count iterations over
// threads threads: the first count % threads threads take one more.
constexpr Range split_static(std::int64_t count, std::int64_t threads, std::int64_t h) {
  const std::int64_t q = count / threads;
  const std::int64_t r = count % threads;
  const std::int64_t size = h < r ? q + 1 : q;
  const std::int64_t begin = h < r ? h * size : h * size + r;
  return {begin, begin + size};
}

// A loop that writes fewer values than this runs on the calling thread:
// starting and joining the threads would cost more than it saves.
extern std::int64_t parallel_threshold;

// A loop body taking a range [begin, end) of the loop's flattened index.
class LoopBody {
public:
  template <class F>
  explicit LoopBody(const F &body)
      : body_(&body), call_([](const void *b, std::int64_t begin, std::int64_t end) {
          (*static_cast<const F *>(b))(begin, end);
        }) {}
  void operator()(std::int64_t begin, std::int64_t end) const { call_(body_, begin, end); }

private:
  const void *body_;
  void (*call_)(const void *, std::int64_t, std::int64_t);
};

// Forks the default number of threads, each running body over its share of
// count iterations, and joins them. The floating-point exception flags that
// the workers raise are raised on the calling thread after the join.
void run_parallel(std::int64_t count, LoopBody body);

// A loop of count iterations that writes `values` complex values.
template <class F> void parallel_loop(std::int64_t count, std::int64_t values, const F &body) {
  if (values < parallel_threshold) {
    body(std::int64_t{0}, count);
    return;
  }
  run_parallel(count, LoopBody(body));
}

} // namespace ssi::fft::detail
