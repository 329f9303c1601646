// The thread team and the thread count: how many threads the programs work
// with, blocks of every size and their pieces, a helper that does not come,
// the floating-point flags of the pieces, and index ranges cut in shares.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfenv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/shared_loops.h"
#include "threads/thread_count.h"
#include "threads/thread_team.h"

namespace ssi {
namespace {

using testing::SharedWith;

// OMP_NUM_THREADS as OpenMP reads it: the first count of the list; anything
// else leaves the count to the machine.
TEST(ParallelIo, ThreadCountIsTheFirstCountOfTheList) {
  const std::pair<const char *, int> cases[] = {
      {"4", 4},  {" 2 ", 2}, {"4,2", 4},         {"3 ,1", 3}, {nullptr, 0},
      {"", 0},   {"0", 0},   {"-1", 0},          {"+2", 2},   {"two", 0},
      {"4x", 0}, {"4 4", 0}, {"99999999999", 0},
  };
  for (const auto &[value, count] : cases) {
    EXPECT_EQ(detail::first_thread_count(value), count) << (value ? value : "(unset)");
  }
}

// A count asked for is kept up to the larger of the processors and 4, and
// lowered to it above.
TEST(ParallelIo, ThreadCountIsCappedByTheProcessorsOrFour) {
  struct Case {
    int asked;
    int processors;
    int kept;
  };
  const Case cases[] = {
      {1, 1, 1},  {4, 1, 4},    {5, 1, 4},    {100000, 2, 4}, {3, 2, 3},
      {8, 16, 8}, {16, 16, 16}, {17, 16, 16}, {1000, 64, 64},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(detail::capped_thread_count(c.asked, c.processors), c.kept)
        << c.asked << " asked, " << c.processors << " processors";
  }
}

// The count the environment asks for, capped: read once, at the first use, in
// a process of its own.
// Without OMP_NUM_THREADS, one thread a processor that other work leaves
// free, up to the count past which the runs go no faster; the running tasks
// as /proc/loadavg gives them.
TEST(ParallelIo, DefaultThreadCountIsOneAFreeProcessorUpToTheMostUseful) {
  struct Case {
    int processors;
    int busy;
    int count;
  };
  const Case cases[] = {{1, 0, 1},   {2, 0, 2},  {8, 0, 8},   {12, 0, 12}, {15, 0, 12},
                        {256, 0, 12}, {15, 2, 12}, {15, 7, 8}, {15, 14, 1}, {15, 40, 1},
                        {4, -1, 4}};
  for (const Case &c : cases) {
    EXPECT_EQ(detail::default_thread_count(c.processors, c.busy), c.count)
        << c.processors << " processors, " << c.busy << " busy";
  }
  const std::pair<const char *, int> texts[] = {
      {"0.52 0.58 0.59 3/812 4321\n", 3}, {"7.01 6.20 3.15 8/240 77\n", 8},
      {"0.52 0.58 0.59 x/812 4321\n", 0}, {"0.52 0.58\n", 0},
      {"", 0},                              {"0.52 0.58 0.59 3 4321\n", 0}};
  for (const auto &[text, running] : texts) {
    EXPECT_EQ(detail::running_tasks(text), running) << text;
  }
}

// The default follows the affinity mask: a process held to its first
// processor, or to its first two, works with that many threads, or fewer
// while other work keeps processors busy (other tests beside this one).
TEST(ParallelIoDeathTest, DefaultThreadCountFollowsTheAffinityMask) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  for (const int kept : {1, 2}) {
    if (CPU_COUNT(&allowed) < kept) {
      continue;
    }
    EXPECT_EXIT(
        {
          ::unsetenv("OMP_NUM_THREADS");
          cpu_set_t fewer;
          CPU_ZERO(&fewer);
          int taken = 0;
          for (int cpu = 0; cpu < CPU_SETSIZE && taken < kept; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
              CPU_SET(cpu, &fewer);
              ++taken;
            }
          }
          if (::sched_setaffinity(0, sizeof fewer, &fewer) != 0) {
            std::_Exit(2);
          }
          const int count = thread_count();
          std::_Exit(count >= 1 && count <= kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << kept << " processors";
  }
}

TEST(ParallelIoDeathTest, ThreadCountOfTheEnvironmentIsCapped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  const int cap = std::max(CPU_COUNT(&allowed), 4);
  EXPECT_EXIT(
      {
        ::setenv("OMP_NUM_THREADS", "100000", 1);
        std::_Exit(thread_count() == cap ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Teams of every size in turn, the largest first and then smaller and
// larger ones mixed: each block runs once on each of its threads, on no
// thread beyond its size, and a helper left out of a block still takes the
// next one it is in.
// Blocks of every size in turn, each body taking pieces from a counter: the
// caller's body runs once, a helper's at most once and only within the team,
// every piece is done once, and each body is told the team's size.
TEST(ParallelIo, TeamsOfEverySizeInTurnDoEveryPieceOnce) {
  struct Block {
    std::atomic<int> runs[5];
    std::atomic<int> pieces_done[64];
    std::atomic<std::size_t> next_piece{0};
    std::atomic<int> sizes_seen_wrong{0};
    std::size_t size = 0;
  };
  const std::size_t sizes[] = {4, 1, 2, 3, 2, 2, 4, 3, 1, 4};
  std::vector<Block> blocks(3000);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    Block &block = blocks[k];
    block.size = sizes[k % std::size(sizes)];
    for (std::atomic<int> &runs : block.runs) {
      runs = 0;
    }
    for (std::atomic<int> &done : block.pieces_done) {
      done = 0;
    }
    detail::run_on_team(
        block.size,
        [](void *context, std::size_t thread, std::size_t size) {
          Block &block = *static_cast<Block *>(context);
          ++block.runs[std::min<std::size_t>(thread, 4)];
          if (size != block.size) {
            ++block.sizes_seen_wrong;
          }
          for (std::size_t piece = block.next_piece++; piece < std::size(block.pieces_done);
               piece = block.next_piece++) {
            ++block.pieces_done[piece];
          }
        },
        &block);
  }
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    SCOPED_TRACE(k);
    const Block &block = blocks[k];
    EXPECT_EQ(block.sizes_seen_wrong, 0);
    EXPECT_EQ(block.runs[0], 1);
    for (std::size_t thread = 1; thread < 5; ++thread) {
      EXPECT_LE(block.runs[thread], thread < block.size ? 1 : 0) << thread;
    }
    for (const std::atomic<int> &done : block.pieces_done) {
      EXPECT_EQ(done, 1);
    }
  }
}

// A helper that the system has put aside holds nobody up: with helper 1 held
// in a signal handler, a block of two returns once the caller has done every
// piece, and the helper, let go, finds the block closed and serves the next.
std::atomic<bool> helper_held{false};
std::atomic<bool> helper_let_go{false};

void hold_helper(int) {
  helper_held = true;
  const timespec pause{0, 1000000};
  // At most five seconds, so that a caller that waits shows as a failure.
  for (int k = 0; k < 5000 && !helper_let_go; ++k) {
    ::nanosleep(&pause, nullptr);
  }
  helper_held = false;
}

TEST(ParallelIo, ACallerDoesNotWaitForAHelperThatHasNotCome) {
  struct Block {
    std::atomic<pthread_t> helper{};
    std::atomic<bool> helper_came{false};
    std::atomic<std::size_t> next_piece{0};
    std::atomic<std::size_t> done{0};
  };
  auto take_pieces = [](void *context, std::size_t thread, std::size_t) {
    Block &block = *static_cast<Block *>(context);
    if (thread == 1) {
      block.helper = ::pthread_self();
      block.helper_came = true;
    }
    while (block.next_piece++ < 100) {
      ++block.done;
    }
  };
  // Helper 1's thread, from a block whose caller waits for it to come.
  Block first;
  detail::run_on_team(
      2,
      [](void *context, std::size_t thread, std::size_t) {
        Block &block = *static_cast<Block *>(context);
        if (thread == 1) {
          block.helper = ::pthread_self();
          block.helper_came = true;
        }
        for (int k = 0; k < 5000 && !block.helper_came; ++k) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      },
      &first);
  ASSERT_TRUE(first.helper_came);

  struct sigaction holding {};
  struct sigaction before {};
  holding.sa_handler = hold_helper;
  sigemptyset(&holding.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR2, &holding, &before), 0);
  helper_let_go = false;
  ASSERT_EQ(::pthread_kill(first.helper.load(), SIGUSR2), 0);
  for (int k = 0; k < 5000 && !helper_held; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(helper_held);

  Block held;
  detail::run_on_team(2, take_pieces, &held);
  EXPECT_TRUE(helper_held) << "the caller waited for the held helper";
  EXPECT_EQ(held.done, 100U);
  EXPECT_FALSE(held.helper_came);
  helper_let_go = true;
  for (int k = 0; k < 5000 && helper_held; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::sigaction(SIGUSR2, &before, nullptr);

  // The helper serves the blocks after it.
  for (int round = 0; round < 50; ++round) {
    Block next;
    detail::run_on_team(2, take_pieces, &next);
    EXPECT_EQ(next.done, 100U);
  }
}

// The floating-point flags that a piece raises reach the caller, whichever
// thread took the piece, and only that piece's: an overflow in one piece
// only, at the start, the middle or the end of the range, for 1 to 4
// threads; no flag when no piece raises one.
TEST(ParallelIo, FlagsRaisedInSomePiecesReachTheCaller) {
  constexpr std::size_t count = 4000;
  for (const int threads : {1, 2, 3, 4}) {
    const SharedWith shared(threads);
    for (const std::size_t overflowing : {std::size_t{0}, count / 2, count - 1, SIZE_MAX}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, index " + std::to_string(overflowing));
      for (int round = 0; round < 20; ++round) {
        std::feclearexcept(FE_ALL_EXCEPT);
        for_each_share(count, 10, [&](std::size_t begin, std::size_t end) {
          volatile double value = 1e300;
          for (std::size_t k = begin; k < end; ++k) {
            if (k == overflowing) {
              value = value * 1e300;
            }
          }
        });
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        std::feclearexcept(FE_ALL_EXCEPT);
        ASSERT_EQ(raised & FE_OVERFLOW, overflowing == SIZE_MAX ? 0 : FE_OVERFLOW);
      }
    }
  }
}

// Every index is worked on once, in shares of at least the smallest; a call
// made inside a share of a team runs whole on its thread.
TEST(ParallelIo, SharesCoverEveryIndexOnce) {
  for (const int threads : {1, 2, 4}) {
    for (const std::size_t count : {0, 1, 99, 100, 399, 100000}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " indices");
      const SharedWith shared(threads);
      std::vector<std::atomic<int>> visits(count);
      std::atomic<std::size_t> shares{0};
      std::atomic<std::size_t> shortest{SIZE_MAX};
      std::atomic<std::size_t> inner_split{0};
      for_each_share(count, 100, [&](std::size_t begin, std::size_t end) {
        ++shares;
        std::size_t seen = shortest.load();
        while (end - begin < seen && !shortest.compare_exchange_weak(seen, end - begin)) {
        }
        for (std::size_t k = begin; k < end; ++k) {
          ++visits[k];
        }
        for_each_share(1000, 1, [&](std::size_t inner_begin, std::size_t inner_end) {
          if (inner_end - inner_begin < 1000) {
            ++inner_split;
          }
        });
      });
      EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](const auto &v) { return v == 1; }));
      // A few pieces a thread.
      const std::size_t team = std::min<std::size_t>(threads, count / 100);
      const std::size_t expected_shares =
          team < 2 ? 1 : std::min<std::size_t>(count / 100, 4 * team);
      EXPECT_EQ(shares.load(), expected_shares);
      if (expected_shares > 1) {
        EXPECT_GE(shortest.load(), 100U);
        EXPECT_EQ(inner_split.load(), 0U);
      }
    }
  }
}

} // namespace
} // namespace ssi
