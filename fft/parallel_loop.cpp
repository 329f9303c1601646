#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <vector>

#include "parallel_io.h"
#include "parallel_loop.h"

namespace ssi::fft::detail {

void run_parallel(std::int64_t count, int threads, LoopBody body) {
  // The programs' own count, capped as theirs is, rather than the runtime's,
  // which takes OMP_NUM_THREADS as it stands.
  const int most = threads > 0 ? threads : thread_count();
  if (most <= 1) {
    body(0, count);
    return;
  }
  // One slot per thread for the exception flags of the workers.
  std::array<int, 64> small_slots{};
  std::vector<int> large_slots;
  int *slots = small_slots.data();
  if (most > static_cast<int>(small_slots.size())) {
    large_slots.assign(static_cast<std::size_t>(most), 0);
    slots = large_slots.data();
  }
  // The iterations in pieces, a few a thread, taken in turn from a counter:
  // a worker that the system sets aside leaves its pieces to the others.
  const std::int64_t pieces = std::min<std::int64_t>(count, std::int64_t{most} * pieces_a_thread);
  std::atomic<std::int64_t> next_piece{0};
  int threads_used = 1;
#pragma omp parallel num_threads(most)
  {
    const int h = omp_get_thread_num();
    for (;;) {
      const std::int64_t piece = next_piece.fetch_add(1, std::memory_order_relaxed);
      if (piece >= pieces) {
        break;
      }
      const Range range = piece_of(count, pieces, piece);
      body(range.begin, range.end);
    }
    if (h == 0) {
      threads_used = omp_get_num_threads();
    } else {
      slots[h] = std::fetestexcept(FE_ALL_EXCEPT);
      std::feclearexcept(FE_ALL_EXCEPT);
    }
  }
  int raised = 0;
  for (int h = 1; h < threads_used; ++h) {
    raised |= slots[h];
  }
  if (raised != 0) {
    std::feraiseexcept(raised);
  }
}

} // namespace ssi::fft::detail
