// The parallel loops of the transform: a loop over one flattened index whose
// iterations are cut into contiguous pieces that the threads take in turn,
// with no reductions or locks, and every iteration computed the same way
// whoever takes it, so that the results do not depend on the number of
// threads nor on which thread took which piece.
#pragma once

#include <cstdint>

#include "fft.h"

namespace ssi::fft::detail {

struct Range {
  std::int64_t begin;
  std::int64_t end;
};

// Piece k (0-based) of count iterations cut in `pieces` contiguous pieces:
// the first count % pieces pieces take one more iteration.
constexpr Range piece_of(std::int64_t count, std::int64_t pieces, std::int64_t k) {
  const std::int64_t q = count / pieces;
  const std::int64_t r = count % pieces;
  const std::int64_t size = k < r ? q + 1 : q;
  const std::int64_t begin = k < r ? k * size : k * size + r;
  return {begin, begin + size};
}

// Pieces a thread in a loop: enough for a late thread's to be taken by the
// others, few enough that taking them costs nothing beside the work.
constexpr int pieces_a_thread = 4;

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

// Forks `threads` threads (thread_count() when 0), which run body over the
// pieces of count iterations, and joins them. The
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
