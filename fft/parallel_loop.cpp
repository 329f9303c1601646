#include <omp.h>

#include <array>
#include <cfenv>
#include <vector>

#include "fft_internal.h"

namespace ssi::fft::detail {

// Measured in bench/ (fft_bench): one fork and join of two threads costs
// about 3 us on a quiet machine, half of what a serial pass takes to write
// 6 000 to 22 000 values, and far more when other processes compete for the
// cores. A loop forks only when it writes several times more than that; a
// single sequence of up to 5000 values never does.
std::int64_t parallel_threshold = 65536;

void run_parallel(std::int64_t count, LoopBody body) {
  const int most = omp_get_max_threads();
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
  int threads_used = 1;
#pragma omp parallel
  {
    const int h = omp_get_thread_num();
    const int threads = omp_get_num_threads();
    const Range range = split_static(count, threads, h);
    if (range.begin < range.end) {
      body(range.begin, range.end);
    }
    if (h == 0) {
      threads_used = threads;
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
