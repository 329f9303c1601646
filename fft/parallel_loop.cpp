#include <omp.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "parallel_loop.h"
#include "records/parallel_io.h"

namespace ssi::fft::detail {
namespace {

// The OpenMP runtime ends the process when it cannot start a thread of a
// team (a limit on the user's processes, a starved system): a team asks
// only for the threads that can be started, found by starting them once.
// The runtime keeps its threads between loops, so a count that started
// once starts again.
int threads_that_start(int wanted) {
  static std::mutex lock;
  static int verified = 1;
  static int ceiling = 0; // 0: none found yet
  const std::lock_guard hold(lock);
  if (ceiling > 0) {
    return std::min(wanted, ceiling);
  }
  if (wanted <= verified) {
    return wanted;
  }
  struct Gate {
    std::mutex lock;
    std::condition_variable opened;
    bool open = false;
  } gate;
  const auto wait = [](void *context) -> void * {
    Gate &shared = *static_cast<Gate *>(context);
    std::unique_lock waiting(shared.lock);
    shared.opened.wait(waiting, [&] { return shared.open; });
    return nullptr;
  };
  std::vector<pthread_t> started;
  for (int k = 1; k < wanted; ++k) {
    pthread_t thread{};
    if (::pthread_create(&thread, nullptr, wait, &gate) != 0) {
      break;
    }
    started.push_back(thread);
  }
  {
    const std::lock_guard opening(gate.lock);
    gate.open = true;
  }
  gate.opened.notify_all();
  for (const pthread_t thread : started) {
    ::pthread_join(thread, nullptr);
  }
  const int count = static_cast<int>(started.size()) + 1;
  if (count < wanted) {
    ceiling = count;
  } else {
    verified = wanted;
  }
  return count;
}

} // namespace

void run_parallel(std::int64_t count, int threads, LoopBody body) {
  // The programs' own count, capped as theirs is, rather than the runtime's,
  // which takes OMP_NUM_THREADS as it stands.
  const int most = threads_that_start(threads > 0 ? threads : thread_count());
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
