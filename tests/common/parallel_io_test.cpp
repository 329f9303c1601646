// Records shared between threads: the same bytes written and the same values
// read, and the same failure, whatever the number of threads.
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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

#include "files/block_reader.h"
#include "files/line_feeds.h"
#include "files/units.h"
#include "records/parallel_io.h"
#include "records/record_io.h"
#include "run/run_program.h"
#include "support/files.h"
#include "support/shared_loops.h"
#include "threads/thread_team.h"

namespace ssi {
namespace {

using testing::file_text;
using testing::write_file;

constexpr int thread_counts[] = {1, 2, 4};

using testing::SharedWith;

constexpr int out_unit = 61;
constexpr int in_unit = 62;

// Node k of a mode, as the mode-field file writes it.
double component(std::size_t k, int axis) { return 1e-3 * static_cast<double>(k) - axis * 0.25; }

std::string written_with(int threads, std::size_t count) {
  const SharedWith shared(threads);
  static const Layout node_line{"(I5,3E15.6)"};
  static const Layout with_heading{"('NODE',I6,/,3E15.6)"};
  open_unit(out_unit, "shared.txt", OpenFor::writing);
  write_in_parallel(out_unit, count, 60, [&](std::size_t k) {
    const auto node = static_cast<std::int64_t>(k + 1);
    write(out_unit, node_line, node, component(k, 0), component(k, 1), component(k, 2));
    // A call that itself shares runs on the thread that has it.
    write_in_parallel(out_unit, k % 3, 40, [&](std::size_t j) {
      write(out_unit, with_heading, static_cast<std::int64_t>(j), component(k, 0), 0.5, -0.5);
    });
  });
  close_unit(out_unit);
  return file_text("shared.txt");
}

TEST(ParallelIo, WritesTheSameBytesForEveryThreadCount) {
  for (const std::size_t count : {0, 1, 2, 7, 5000}) {
    SCOPED_TRACE(count);
    const std::string alone = written_with(1, count);
    for (const int threads : thread_counts) {
      EXPECT_EQ(written_with(threads, count), alone) << threads << " threads";
    }
  }
}

// Lines of three reals, one a node, after a heading line.
std::string node_lines(std::size_t count) {
  std::string text = "HEADING\n";
  static const Layout line{"(3(1X,1pe12.5))"};
  std::vector<char> record(39);
  for (std::size_t k = 0; k < count; ++k) {
    write_to(std::span<char>(record), line, component(k, 0), component(k, 1), component(k, 2));
    text.append(record.data(), record.size());
    text += '\n';
  }
  return text + "AFTER\n";
}

struct ReadOutcome {
  std::vector<double> values;
  std::string after; // the line read after the shared loop
  std::size_t line_number = 0;
  int status = 0;
  std::string diagnostic;
};

// Reads `count` statements of `per_statement` lines after the heading.
ReadOutcome read_with(int threads, std::size_t count, std::size_t per_statement) {
  const SharedWith shared(threads);
  static const Layout one_line{"(6(1X,1pe12.5))"};
  static const Layout two_lines{"(3(1X,1pe12.5),/,3(1X,1pe12.5))"};
  ReadOutcome outcome;
  outcome.values.assign(3 * per_statement * count, 0.0);
  open_unit(in_unit, "shared.txt", OpenFor::reading);
  std::string_view heading;
  detail::input_of(in_unit).next_line(heading);
  ::testing::internal::CaptureStderr();
  try {
    read_in_parallel(in_unit, count, per_statement, detail::ItemKind::real, [&](std::size_t k) {
      const std::span<double> values =
          std::span<double>(outcome.values).subspan(3 * per_statement * k, 3 * per_statement);
      return per_statement == 1 ? try_read(in_unit, one_line, values.first(3))
                                : try_read(in_unit, two_lines, values);
    });
    std::array<char, 8> after{};
    static const Layout word{"(A8)"};
    read(in_unit, word, std::span<char>(after));
    outcome.after.assign(after.data(), after.size());
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    outcome.status = stop.status;
  }
  flush_units();
  outcome.diagnostic = ::testing::internal::GetCapturedStderr();
  outcome.line_number = unit_line_number(in_unit);
  close_unit(in_unit);
  return outcome;
}

// After a failure, only the values of the statements before it count: the
// threads may have read on past it.
void expect_same(const ReadOutcome &shared, const ReadOutcome &alone) {
  std::size_t compared = alone.values.size();
  if (alone.status != 0) {
    // The heading, the statements read whole, then the one that failed.
    const std::size_t whole = alone.line_number >= 2 ? alone.line_number - 2 : 0;
    compared = std::min(compared, 3 * whole);
  }
  EXPECT_TRUE(
      std::equal(alone.values.begin(), alone.values.begin() + compared, shared.values.begin()));
  EXPECT_EQ(shared.after, alone.after);
  EXPECT_EQ(shared.line_number, alone.line_number);
  EXPECT_EQ(shared.status, alone.status);
  EXPECT_EQ(shared.diagnostic, alone.diagnostic);
}

// 60000 statements take several rounds, the line feeds of a round counted
// in chunks on every thread; of two lines, the file is read on the team.
TEST(ParallelIo, ReadsTheSameValuesForEveryThreadCount) {
  for (const std::size_t per_statement : {1, 2}) {
    for (const std::size_t count : {2, 9, 4000, 60000}) {
      SCOPED_TRACE(std::to_string(count) + " statements of " + std::to_string(per_statement));
      write_file("shared.txt", node_lines(count * per_statement));
      const ReadOutcome alone = read_with(1, count, per_statement);
      EXPECT_EQ(alone.status, 0) << alone.diagnostic;
      EXPECT_EQ(alone.after, "AFTER   ");
      EXPECT_NEAR(alone.values[3 * per_statement * count - 1],
                  component(count * per_statement - 1, 2), 1e-9);
      for (const int threads : thread_counts) {
        SCOPED_TRACE(threads);
        expect_same(read_with(threads, count, per_statement), alone);
      }
    }
  }
}

// A file read on the team, read in shared loops one after the other: each
// loop but the first begins where the one before stopped, inside a block
// whose line feeds the threads counted, and a loop of one line, or of most
// of a block, ends anywhere in one.
TEST(ParallelIo, LoopsOneAfterTheOtherReadTheSameValuesFromAFileReadOnTheTeam) {
  constexpr std::size_t count = 150000; // 6 MB: read on the team with 2 threads or more
  const std::size_t loops[] = {1, 7, 33333, 1, 2, 50000, 16411, count - 99755};
  write_file("shared.txt", node_lines(count));
  static const Layout line{"(3(1X,1pe12.5))"};
  const auto values_with = [&](int threads) {
    const SharedWith shared(threads);
    std::vector<double> values(3 * count);
    open_unit(in_unit, "shared.txt", OpenFor::reading);
    std::string_view heading;
    detail::input_of(in_unit).next_line(heading);
    std::size_t first = 0;
    for (const std::size_t statements : loops) {
      read_in_parallel(in_unit, statements, 1, detail::ItemKind::real, [&](std::size_t k) {
        return try_read(in_unit, line, std::span<double>(values).subspan(3 * (first + k), 3));
      });
      first += statements;
    }
    std::array<char, 8> after{};
    static const Layout word{"(A8)"};
    read(in_unit, word, std::span<char>(after));
    EXPECT_EQ(std::string(after.data(), after.size()), "AFTER   ");
    EXPECT_EQ(unit_line_number(in_unit), count + 2);
    close_unit(in_unit);
    return values;
  };
  const std::vector<double> alone = values_with(1);
  EXPECT_NEAR(alone[3 * count - 1], component(count - 1, 2), 1e-9);
  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(values_with(threads), alone);
  }
}

// A failure in the middle of a file read on the team, in a block whose line
// feeds the threads counted: the run stops with the plain loop's
// diagnostic, at the same line.
TEST(ParallelIo, AFailedReadInAFileReadOnTheTeamStopsAsTheLoopWould) {
  constexpr std::size_t count = 150000;
  std::string text = node_lines(count);
  std::size_t at = 0;
  for (std::size_t k = 0; k < 70001; ++k) {
    at = text.find('\n', at) + 1;
  }
  text.replace(at + 5, 1, "?");
  write_file("shared.txt", text);
  const ReadOutcome alone = read_with(1, count, 1);
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.line_number, 70002U);
  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    expect_same(read_with(threads, count, 1), alone);
  }
}

// A failure anywhere in the lines shared out: the statements before it are
// read, and the run stops with the diagnostic of the plain loop, at the same
// line.
TEST(ParallelIo, AFailedReadStopsAsTheLoopWould) {
  constexpr std::size_t count = 3000;
  const std::string lines = node_lines(count);
  const auto line_start = [&](std::size_t line) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < line; ++k) {
      at = lines.find('\n', at) + 1;
    }
    return at;
  };
  struct Case {
    const char *what;
    std::string text;
  };
  const Case cases[] = {
      {"malformed on the first node",
       [&] {
         std::string text = lines;
         text.replace(line_start(1) + 3, 3, "x.x");
         return text;
       }()},
      {"malformed in the middle",
       [&] {
         std::string text = lines;
         text.replace(line_start(1717) + 20, 1, "?");
         return text;
       }()},
      {"two malformed lines: the first one counts",
       [&] {
         std::string text = lines;
         text.replace(line_start(2900) + 3, 1, "-");
         text.replace(line_start(1200) + 3, 3, "+-1");
         return text;
       }()},
      {"the file ends inside the block", lines.substr(0, line_start(2500))},
      {"the last line has no line feed", lines.substr(0, line_start(count + 1) - 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write_file("shared.txt", c.text);
    const ReadOutcome alone = read_with(1, count, 1);
    for (const int threads : thread_counts) {
      SCOPED_TRACE(threads);
      expect_same(read_with(threads, count, 1), alone);
    }
  }
}

// Writes 5 MB of shared records on the file three times over, then closes
// it: the stops met and standard error.
struct RefusedWrites {
  int stops = 0;
  std::string err;
};

RefusedWrites write_until_refused(const char *file) {
  static const Layout line{"(I5,3E15.6)"};
  RefusedWrites refused;
  ::testing::internal::CaptureStderr();
  open_unit(out_unit, file, OpenFor::writing);
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      write_in_parallel(out_unit, 100000, 51, [&](std::size_t k) {
        write(out_unit, line, static_cast<std::int64_t>(k), 1.0, 2.0, 3.0);
      });
      flush_units();
    } catch (const Stop &stop) {
      write_stop_messages(stop);
      EXPECT_EQ(stop.status, exit_input_error);
      ++refused.stops;
    }
  }
  try {
    close_unit(out_unit);
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    ++refused.stops;
  }
  refused.err = ::testing::internal::GetCapturedStderr();
  return refused;
}

void expect_reported_once(const RefusedWrites &refused, const std::string &message) {
  EXPECT_EQ(refused.stops, 1);
  EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
  EXPECT_EQ(refused.err.find("erreur d'ecriture"), refused.err.rfind("erreur d'ecriture"))
      << refused.err;
}

// A device that refuses the first block, written directly.
TEST(ParallelIo, AWriteThatFailsIsReportedOnce) {
  const SharedWith shared(2);
  expect_reported_once(write_until_refused("/dev/full"),
                       "erreur d'ecriture, unite 61, fichier '/dev/full'");
}

// A file that takes its first block, written directly, then refuses more,
// written by the writer thread (a file-size limit): the failure is reported
// once, at a later hand-over or at the close.
TEST(ParallelIo, AWriteThatFailsBesideTheFormattingIsReportedOnce) {
  const SharedWith shared(2);
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit limited = before;
  limited.rlim_cur = (std::size_t{3} << 20) / 2;
  const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const RefusedWrites refused = write_until_refused("limited.txt");
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal_before);
  expect_reported_once(refused, "erreur d'ecriture, unite 61, fichier 'limited.txt'");
}

// A file large enough to be read on the team gives the same lines as one
// read on one thread, however its blocks and slices fall, with lines
// longer than the room kept for the end of a block, and than a block.
TEST(BlockReader, LargeFileGivesTheSameLines) {
  std::string text;
  for (int k = 0; text.size() < (std::size_t{9} << 20); ++k) {
    text += std::to_string(k) + std::string(static_cast<std::size_t>(k % 97), 'x') + '\n';
    if (k % 40000 == 39999) {
      text += std::string(std::size_t{300} << 10, 'y') + '\n';
    }
    if (k == 50000) {
      text += std::string(std::size_t{5} << 20, 'z') + '\n'; // longer than a block
    }
  }
  text += "last line without a line feed";
  write_file("large.txt", text);
  const auto lines_with = [&](int threads) {
    const SharedWith shared(threads);
    std::string seen;
    open_unit(in_unit, "large.txt", OpenFor::reading);
    std::string_view line;
    while (detail::input_of(in_unit).next_line(line)) {
      seen.append(line);
      seen += '|';
    }
    const std::size_t count = unit_line_number(in_unit);
    close_unit(in_unit);
    return seen + std::to_string(count);
  };
  const std::string alone = lines_with(1);
  for (const int threads : {2, 3, 8}) { // 8: slices of half a megabyte
    SCOPED_TRACE(threads);
    EXPECT_EQ(lines_with(threads), alone);
  }
}

// The line feeds of each stretch of what was read, counted plainly.
std::vector<std::size_t> feeds_of(std::string_view text) {
  std::vector<std::size_t> feeds;
  for (std::size_t at = 0; at < text.size(); at += detail::counted_stretch) {
    const std::string_view stretch = text.substr(at, detail::counted_stretch);
    feeds.push_back(static_cast<std::size_t>(std::count(stretch.begin(), stretch.end(), '\n')));
  }
  return feeds;
}

// Blocks of two slices of two stretches: whole, then one that ends inside
// its second slice, then the end.
TEST(BlockReader, BlocksComeInOrderThenTheEnd) {
  constexpr std::size_t slice = 2 * detail::counted_stretch;
  std::string text;
  for (std::size_t k = 0; text.size() < 2 * slice + slice + 1000; ++k) {
    text += std::string(k % 131, static_cast<char>('a' + k % 26)) + '\n';
  }
  write_file("blocks.txt", text);
  const int fd = ::open("blocks.txt", O_RDONLY);
  ASSERT_GE(fd, 0);
  std::vector<char> block(2 * slice);
  std::vector<std::size_t> feeds;
  std::uint64_t at = 0;
  for (const std::size_t expected : {2 * slice, text.size() - 2 * slice, std::size_t{0}}) {
    SCOPED_TRACE(at);
    const detail::BlockRead read = detail::read_block(fd, at, block.data(), slice, 2, feeds);
    EXPECT_FALSE(read.failed);
    ASSERT_EQ(read.bytes, expected);
    const std::string_view wanted = std::string_view(text).substr(at, expected);
    EXPECT_EQ(std::string_view(block.data(), read.bytes), wanted);
    EXPECT_EQ(feeds, feeds_of(wanted));
    at += read.bytes;
  }
  ::close(fd);
}

TEST(BlockReader, AnUnreadableFileFails) {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::vector<char> block(2 * detail::counted_stretch);
  std::vector<std::size_t> feeds;
  const detail::BlockRead read =
      detail::read_block(fd, 0, block.data(), detail::counted_stretch, 2, feeds);
  EXPECT_TRUE(read.failed);
  EXPECT_EQ(read.bytes, 0U);
  EXPECT_TRUE(feeds.empty());
  ::close(fd);
}

// Every start and length, around the widths the counting steps by; the
// place after a given feed as well.
TEST(LineFeeds, CountedAndFoundWhereverTheTextStartsAndEnds) {
  std::string text;
  std::uint32_t state = 12345;
  for (int k = 0; k < 20000; ++k) {
    state = state * 1103515245U + 12345U;
    text += (state >> 16) % 7 == 0 ? '\n' : static_cast<char>('0' + (state >> 20) % 40);
  }
  for (std::size_t start = 0; start < 70; ++start) {
    for (const std::size_t size :
         {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 200, 4080, 4081, 16320, 16321, 19000}) {
      const std::string_view part = std::string_view(text).substr(start, size);
      const auto feeds = static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
      EXPECT_EQ(detail::count_line_feeds(part.data(), part.size()), feeds) << start << " " << size;
      // After the first feed, the last, and one more than there are.
      std::size_t last = part.size();
      for (const std::size_t feed : {std::size_t{1}, feeds, feeds + 1}) {
        if (feed == 0) {
          continue;
        }
        std::size_t after = part.size();
        for (std::size_t at = 0, seen = 0; at < part.size(); ++at) {
          if (part[at] == '\n' && ++seen == feed) {
            after = at + 1;
            break;
          }
        }
        EXPECT_EQ(detail::after_line_feeds(part.data(), part.size(), feed), after)
            << start << " " << size << " " << feed;
        last = after;
      }
      EXPECT_EQ(last, part.size());
    }
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SSI_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SSI_RESERVES_ADDRESS_SPACE 1
#endif
#endif

// The threads of this process, from the system's own count (unused where
// the sanitizers skip the test below).
[[maybe_unused]] int threads_running() {
  const std::string status = file_text("/proc/self/status");
  const std::size_t at = status.find("Threads:");
  return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 8);
}

// With no room left for a thread's stack, no helper or writer thread can be
// started: the calling thread does all the work, with the
// same results and no abort. Run in a process of its own, whose address
// space is then limited.
TEST(ParallelIoDeathTest, ThreadsThatCannotStartLeaveTheWorkToTheCaller) {
#ifdef SSI_RESERVES_ADDRESS_SPACE
  GTEST_SKIP() << "the sanitizer's reserved memory leaves no address space limit to set";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Both on shared.txt: written first, then read.
        const std::string written_alone = written_with(1, 5000);
        constexpr std::size_t lines = 120000; // above 4 MB: read on the team with 2 threads or more
        write_file("shared.txt", node_lines(lines));
        const ReadOutcome read_alone = read_with(1, lines, 1);
        std::vector<int> visits(100000, 0);
        // Thread stacks of 64 MB, in an address space 16 MB above what is
        // used now.
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstacksize(&attributes, std::size_t{64} << 20);
        pthread_setattr_default_np(&attributes);
        const long pages = std::atol(file_text("/proc/self/statm").c_str());
        struct rlimit limited {};
        limited.rlim_cur = limited.rlim_max =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
            (rlim_t{16} << 20);
        if (::setrlimit(RLIMIT_AS, &limited) != 0) {
          std::_Exit(10);
        }
        int faults = 0;
        const SharedWith shared(4);
        for_each_share(visits.size(), 100, [&](std::size_t begin, std::size_t end) {
          for (std::size_t k = begin; k < end; ++k) {
            ++visits[k];
          }
        });
        if (!std::all_of(visits.begin(), visits.end(), [](int v) { return v == 1; })) {
          faults |= 1;
        }
        const ReadOutcome read_shared = read_with(4, lines, 1);
        if (read_shared.values != read_alone.values || read_shared.after != read_alone.after ||
            read_shared.status != 0) {
          faults |= 2;
        }
        if (written_with(4, 5000) != written_alone) {
          faults |= 4;
        }
        // Nothing was started beside this thread.
        if (threads_running() != 1) {
          faults |= 8;
        }
        std::_Exit(faults);
      },
      ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
} // namespace ssi
