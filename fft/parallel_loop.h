// The parallel loops of the transform: a loop over one flattened index whose
// iterations are split into contiguous ranges, one per thread, with no
// reductions, locks or atomics, so that the results do not depend on the
// number of threads.
#pragma once

#include <cstdint>

#include "fft.h"

namespace ssi::fft::detail {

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

// Forks `threads` threads (thread_count() when 0), each running
// body over its share of count iterations, and joins them. The
// floating-point exception flags that the workers raise are raised on the
// calling thread after the join.
void run_parallel(std::int64_t count, int threads, LoopBody body);

// A loop of count iterations that writes `values` complex values: forked
// when that is worth it, otherwise run on the calling thread without
// entering the OpenMP runtime.
template <class F>
void parallel_loop(const Threading &threading, std::int64_t count, std::int64_t values,
                   const F &body) {
  if (values < threading.fork_threshold) {
    body(std::int64_t{0}, count);
    return;
  }
  run_parallel(count, threading.threads, LoopBody(body));
}

} // namespace ssi::fft::detail
