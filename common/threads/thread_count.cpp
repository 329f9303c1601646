#include "thread_count.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include "thread_team.h"

namespace ssi {

namespace detail {

int first_thread_count(const char *list) {
  if (list == nullptr) {
    return 0;
  }
  const char *at = list;
  while (std::isspace(static_cast<unsigned char>(*at)) != 0) {
    ++at;
  }
  if (*at == '+') {
    ++at;
  }
  // strtoul would itself accept a sign and wrap "-1" to a huge value, so a digit is required
  // first.
  if (std::isdigit(static_cast<unsigned char>(*at)) == 0) {
    return 0;
  }
  char *end = nullptr;
  const unsigned long count = std::strtoul(at, &end, 10);
  while (std::isspace(static_cast<unsigned char>(*end)) != 0) {
    ++end;
  }
  // "4,2" gives 4, while "4x" and "4 2" give 0. An overflowing number comes back as ULONG_MAX and
  // fails the range test.
  if ((*end != '\0' && *end != ',') || count == 0 ||
      count > static_cast<unsigned long>(std::numeric_limits<int>::max())) {
    return 0;
  }
  return static_cast<int>(count);
}

// With 2 processors, 16 becomes 4; with 8 it becomes 8, and 3 stays 3.
int capped_thread_count(int asked, int processors) {
  return std::min(asked, std::max(processors, smallest_thread_cap));
}

int default_thread_count(int processors, int busy_processors) {
  return std::clamp(processors - std::max(busy_processors, 0), 1, most_useful_threads);
}

int running_tasks(const char *loadavg) {
  // "0.52 0.58 0.59 3/812 4321": the three averages, then running/total.
  const char *at = loadavg;
  for (int field = 0; field < 3 && at != nullptr; ++field) {
    at = std::strchr(at, ' ');
    at = at == nullptr ? nullptr : at + 1;
  }
  if (at == nullptr || std::isdigit(static_cast<unsigned char>(*at)) == 0) {
    return 0;
  }
  char *end = nullptr;
  const long running = std::strtol(at, &end, 10);
  return *end == '/' && running > 0 && running < std::numeric_limits<int>::max()
             ? static_cast<int>(running)
             : 0;
}

} // namespace detail

namespace {

int processor_count() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return CPU_COUNT(&allowed);
  }
  // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
  return std::max(1U, std::thread::hardware_concurrency());
}

// The processors of the affinity mask busy with other work at this moment:
// the tasks the system runs or has ready to run, this thread aside, in the
// share of the processors that the mask holds. None when the system does not
// say.
int busy_processors(int processors) {
  char text[256] = {};
  const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) {
    return 0;
  }
  const int others = detail::running_tasks(text) - 1;
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (others <= 0 || online <= 0) {
    return 0;
  }
  return static_cast<int>(static_cast<long>(others) * std::min<long>(processors, online) / online);
}

std::atomic<int> count_set{0};

} // namespace

int thread_count() {
  const int set = count_set.load(std::memory_order_relaxed);
  if (set > 0) {
    return set;
  }
  static const int from_environment = [] {
    const int processors = processor_count();
    const int given = detail::first_thread_count(std::getenv("OMP_NUM_THREADS"));
    return given > 0 ? detail::capped_thread_count(given, processors)
                     : detail::default_thread_count(processors, busy_processors(processors));
  }();
  return from_environment;
}

namespace detail {

int set_thread_count(int count) { return count_set.exchange(std::max(count, 0)); }

namespace {

// The range is cut in pieces, a few a thread, that the threads take in turn
// from a counter: a thread that the system sets aside for a while leaves its
// pieces to the others instead of holding them all up at its end.
constexpr std::size_t pieces_a_thread = 4;

struct SharedRange {
  std::size_t count;
  std::size_t pieces;
  ShareWork work;
  void *context;
  std::atomic<std::size_t> next_piece{0};
};

void work_on_pieces(void *context, std::size_t, std::size_t) {
  SharedRange &range = *static_cast<SharedRange *>(context);
  for (;;) {
    const std::size_t piece = range.next_piece.fetch_add(1, std::memory_order_relaxed);
    if (piece >= range.pieces) {
      return;
    }
    range.work(range.context, range.count * piece / range.pieces,
               range.count * (piece + 1) / range.pieces);
  }
}

} // namespace

void for_each_share(std::size_t count, std::size_t smallest_share, ShareWork work, void *context) {
  const auto threads = static_cast<std::size_t>(thread_count());
  const std::size_t most_pieces = count / std::max<std::size_t>(smallest_share, 1);
  const std::size_t team = std::min(threads, most_pieces);
  if (team < 2 || in_team()) {
    work(context, 0, count);
    return;
  }
  SharedRange range{count, std::min(most_pieces, team * pieces_a_thread), work, context};
  run_on_team(team, work_on_pieces, &range);
}

} // namespace detail
} // namespace ssi
