// How many threads the programs work with, and an index range cut in one
// share a thread.
#pragma once

#include <cstddef>
#include <type_traits>

namespace ssi {

// The number of threads the programs work with: the first count of
// OMP_NUM_THREADS, as OpenMP reads it, or else the default count for the
// processors the process may run on (its affinity mask) that other work does
// not keep busy when the count is first asked for. A count asked for
// above both the processors and 4 is lowered to the larger of the two:
// threads beyond the processors only wait for one another (a thousand made
// a run a hundred times slower), and beyond some thousands they cannot all
// be started. Read without the OpenMP runtime, which a program that runs no
// OpenMP loop then does not load.
int thread_count();

namespace detail {
// Makes thread_count() `count` from now on, or the environment's again with
// 0; returns the count set before (tests and benchmarks). The count is taken
// as it is, without the cap.
int set_thread_count(int count);
// The lowest cap of a count asked for: four threads are always allowed, so
// that a run on a machine of one or two processors can still share its work
// (and the tests of four threads keep them).
constexpr int smallest_thread_cap = 4;
// The count asked for, at most the larger of `processors` and
// smallest_thread_cap.
int capped_thread_count(int asked, int processors);
// Past this many threads the full-scale runs of both programs go no faster:
// their reading and writing are bound by the memory and the file system.
// On a 15-processor machine 12 threads ran gtmurve 1.1 times faster than 8
// and ptmurve 1.2 times, quiet and beside a load; 15 ran ptmurve a little
// faster still but gtmurve up to three times slower, the threads that bring
// in the fresh pages of its tables queuing in the system while the writer
// of its largest file waits for a processor (the whole-run series of
// bench/thread_scaling.sh).
constexpr int most_useful_threads = 12;
// The count when OMP_NUM_THREADS sets none: one a processor not busy with
// other work, at least one, at most most_useful_threads. Threads beyond the
// processors left free share them with the other work, and a thread that
// the system sets aside holds up the others at the end of each block: beside
// busy loops on 7 of 15 processors, ptmurve took 1.3 times the wall time on
// 12 threads that it took on 8.
int default_thread_count(int processors, int busy_processors);
// The tasks running or ready to run, from the text of /proc/loadavg (its
// fourth field, "running/total"); 0 when the text holds none.
int running_tasks(const char *loadavg);
// The first count of a list such as "4" or "4,2", blanks and a plus sign
// allowed around it; 0 when there is none (no value, not a count, or 0).
int first_thread_count(const char *list);
using ShareWork = void (*)(void *context, std::size_t begin, std::size_t end);
void for_each_share(std::size_t count, std::size_t smallest_share, ShareWork work, void *context);
} // namespace detail

// Runs work(begin, end) over the indices 0 to count - 1 cut in pieces, a few
// a thread and each at least `smallest_share` long, that the threads take in
// turn; with fewer indices, one thread, or inside a shared loop,
// work(0, count) on the calling thread. For work whose every index is done
// on its own, so that the outcome is the same however the indices are
// shared; the floating-point flags that any piece raises are raised on the
// calling thread.
template <class Work>
void for_each_share(std::size_t count, std::size_t smallest_share, Work &&work) {
  using Callable = std::remove_reference_t<Work>;
  detail::for_each_share(
      count, smallest_share,
      [](void *context, std::size_t begin, std::size_t end) {
        (*static_cast<Callable *>(context))(begin, end);
      },
      const_cast<void *>(static_cast<const void *>(&work)));
}

} // namespace ssi
