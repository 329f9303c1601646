#include "thread_team.h"

#include <algorithm>
#include <atomic>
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
      ending_ = true;
      generation_.fetch_add(1, std::memory_order_release);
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
    {
      std::lock_guard lock(mutex_);
      body_ = body;
      context_ = context;
      size_.store(size, std::memory_order_relaxed);
      remaining_.store(size - 1, std::memory_order_relaxed);
      generation_.fetch_add(1, std::memory_order_release);
    }
    for (std::size_t helper = 0; helper + 1 < size; ++helper) {
      wakes_[helper]->notify_all();
    }
    running_body = true;
    body(context, 0, size);
    running_body = false;
    wait_until([&] { return remaining_.load(std::memory_order_acquire) == 0; }, mutex_, finished_);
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
  // watching beside them. An included helper always takes its block before
  // the next one starts (the caller waits for it), so none is missed.
  void serve(std::size_t index, std::condition_variable &wake) {
    std::uint64_t seen = 0;
    for (;;) {
      wait_until(
          [&] {
            return generation_.load(std::memory_order_acquire) != seen &&
                   (index < size_.load(std::memory_order_relaxed) ||
                    ending_.load(std::memory_order_relaxed));
          },
          mutex_, wake);
      TeamBody body = nullptr;
      void *context = nullptr;
      std::size_t size = 0;
      {
        std::lock_guard lock(mutex_);
        seen = generation_.load(std::memory_order_relaxed);
        if (ending_) {
          return;
        }
        body = body_;
        context = context_;
        size = size_.load(std::memory_order_relaxed);
      }
      running_body = true;
      body(context, index, size);
      running_body = false;
      if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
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
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<std::size_t> remaining_{0};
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
