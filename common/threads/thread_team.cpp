#include "thread_team.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace ssi::detail {
namespace {

thread_local bool running_body = false;

// Watches `ready` for a short while, then sleeps on the condition until it
// holds. The side that makes it hold changes the state first, then takes the
// lock and notifies, so no wake-up is lost.
//
// The watch is bounded by time, not by a count of pauses: a pause lasts a few
// cycles on some processors and some tens on others, so a count would hold a
// processor for a time no one chose. Some tens of microseconds cover the gap
// between two blocks of one loop (the held lines of a round counted, then
// parsed) without spending much processor time at each wait.
//
// A helper that watches for 20 us, or 10 or 5, instead of 50 makes the
// full-scale runs slower on 8 threads (ptmurve by 6 %, gtmurve by up to
// 14 %): the gap between two blocks is often longer, and a helper woken from
// its sleep comes too late to take its share, for little processor time
// saved (1 to 5 %).
template <class Ready>
void wait_until(Ready ready, std::mutex &mutex, std::condition_variable &changed) {
  constexpr auto watch_time = std::chrono::microseconds(50);
  constexpr int watches_between_clocks = 64;
  const auto give_up = std::chrono::steady_clock::now() + watch_time;
  for (;;) {
    for (int k = 0; k < watches_between_clocks; ++k) {
      if (ready()) {
        return;
      }
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      break;
    }
  }
  std::unique_lock lock(mutex);
  changed.wait(lock, ready);
}

class Team {
public:
  ~Team() {
    {
      std::lock_guard lock(mutex_);
      ending_.store(true, std::memory_order_release);
    }
    for (const auto &wake : wakes_) {
      wake->notify_all();
    }
    for (std::thread &helper : helpers_) {
      helper.join();
    }
  }

  void run(std::size_t size, TeamBody body, void *context) {
    start_helpers(size - 1);
    // A team of the threads there are: the bodies share their work by the
    // size they are given, so fewer threads change no result.
    size = std::min(size, helpers_.size() + 1);
    if (size <= 1) {
      running_body = true;
      body(context, 0, 1);
      running_body = false;
      return;
    }
    // The block is described, then opened; no helper reads the description
    // of a block that is not open, and no block is described while a helper
    // is at work on the one before (the caller waited for them).
    body_ = body;
    context_ = context;
    size_.store(size, std::memory_order_relaxed);
    const std::uint64_t block = state_.load(std::memory_order_relaxed) / 2 + 1;
    state_.store(2 * block + 1, std::memory_order_seq_cst);
    // A helper on its way to sleep checks the state under the lock: once the
    // lock has been free after the change, every helper has either seen the
    // block open or begun its wait, and is woken. The lock is only tried: a
    // helper that the system sets aside while it holds the lock must not
    // hold the caller up, and a helper that misses the wake-up that way
    // misses this block alone (the pieces are the others').
    { const std::unique_lock lock(mutex_, std::try_to_lock); }
    for (std::size_t helper = 0; helper + 1 < size; ++helper) {
      wakes_[helper]->notify_all();
    }
    running_body = true;
    body(context, 0, size);
    running_body = false;
    // The caller has done what no helper took: the block is closed to the
    // helpers that have not come yet (asleep, or put aside by the system),
    // and the caller waits only for the ones at work.
    state_.store(2 * block, std::memory_order_seq_cst);
    wait_until([&] { return at_work_.load(std::memory_order_acquire) == 0; }, mutex_, finished_);
    // The floating-point flags that the helpers raised, raised here as if
    // the caller had done all the work: the same flags whoever took which
    // piece.
    const int raised = raised_flags_.exchange(0, std::memory_order_relaxed);
    if (raised != 0) {
      std::feraiseexcept(raised);
    }
  }

private:
  // Starts helpers up to `wanted`. One that the system refuses (too many
  // threads, too little memory for a stack) leaves the team at the helpers
  // started, and no later block tries again.
  void start_helpers(std::size_t wanted) {
    while (helpers_.size() < wanted && !start_refused_) {
      const std::size_t index = helpers_.size() + 1;
      wakes_.push_back(std::make_unique<std::condition_variable>());
      std::condition_variable *wake = wakes_.back().get();
      try {
        helpers_.emplace_back([this, index, wake] { serve(index, *wake); });
      } catch (const std::system_error &) {
        wakes_.pop_back();
        start_refused_ = true;
      }
    }
  }

  // A helper waits only for the blocks it has a share of: a block of a
  // smaller team neither wakes it nor starts its watch again, so that a
  // helper left out of many small blocks in a row sleeps instead of
  // watching beside them. A helper that comes after the caller has closed
  // its block leaves it to the next one.
  //
  // A helper joins a block without the lock, which the helpers woken
  // together would otherwise take one after the other, the last ones
  // coming when the work is done: it counts itself at work, then finds the
  // block still open. The caller closes the block, then reads the count,
  // so that either it waits for the helper or the helper finds it closed.
  void serve(std::size_t index, std::condition_variable &wake) {
    std::uint64_t seen = 0; // the last block this helper looked at
    for (;;) {
      std::uint64_t state = 0;
      wait_until(
          [&] {
            if (ending_.load(std::memory_order_acquire)) {
              return true;
            }
            state = state_.load(std::memory_order_acquire);
            return state / 2 != seen && state % 2 == 1 &&
                   index < size_.load(std::memory_order_relaxed);
          },
          mutex_, wake);
      if (ending_.load(std::memory_order_acquire)) {
        return;
      }
      seen = state / 2;
      at_work_.fetch_add(1, std::memory_order_seq_cst);
      if (state_.load(std::memory_order_seq_cst) == state) {
        // Open, and the block seen: its description holds until this
        // helper leaves it.
        const std::size_t size = size_.load(std::memory_order_relaxed);
        running_body = true;
        body_(context_, index, size);
        running_body = false;
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        if (raised != 0) {
          std::feclearexcept(FE_ALL_EXCEPT);
          raised_flags_.fetch_or(raised, std::memory_order_relaxed);
        }
      }
      if (at_work_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        { std::lock_guard lock(mutex_); }
        finished_.notify_all();
      }
    }
  }

  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  // One a helper: a block wakes the helpers it has a share for.
  std::vector<std::unique_ptr<std::condition_variable>> wakes_;
  std::condition_variable finished_;
  std::atomic<std::size_t> at_work_{0}; // helpers in a block's body, or about to be
  std::atomic<int> raised_flags_{0};     // by the helpers, since the block began
  // The block's number times two, plus one while it is open to helpers.
  std::atomic<std::uint64_t> state_{0};
  TeamBody body_ = nullptr;
  void *context_ = nullptr;
  std::atomic<std::size_t> size_{0};
  std::atomic<bool> ending_{false};
  bool start_refused_ = false; // the calling thread's alone
};

} // namespace

void run_on_team(std::size_t size, TeamBody body, void *context) {
  if (size <= 1 || running_body) {
    body(context, 0, 1);
    return;
  }
  static Team team;
  team.run(size, body, context);
}

bool in_team() { return running_body; }

} // namespace ssi::detail
