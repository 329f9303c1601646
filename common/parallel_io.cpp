#include "parallel_io.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "line_feeds.h"
#include "units.h"

namespace ssi {

int thread_count() { return std::max(1, omp_get_max_threads()); }

namespace detail {
namespace {

// Sharing out costs a fork and a join of the threads, a few microseconds;
// formatting or parsing 64 KB takes some hundreds.
std::size_t smallest_shared_block = std::size_t{64} << 10;

// The output is formatted in pieces of about this size, handed in turn to
// the threads; the pieces are appended to the unit in order.
constexpr std::size_t piece_bytes = std::size_t{256} << 10;

// The input is parsed in rounds of about this size, the block a file is
// read ahead in.
constexpr std::size_t round_bytes = std::size_t{2} << 20;

} // namespace

std::size_t set_smallest_shared_block(std::size_t bytes) {
  return std::exchange(smallest_shared_block, bytes);
}

void write_in_parallel(int unit, std::size_t count, std::size_t bytes_each, WriteOne write_one,
                       void *context) {
  const int threads = thread_count();
  bytes_each = std::max<std::size_t>(bytes_each, 1);
  if (threads < 2 || count < 2 || count * bytes_each < smallest_shared_block || omp_in_parallel()) {
    for (std::size_t k = 0; k < count; ++k) {
      write_one(context, k);
    }
    return;
  }
  OutBuffer &target = output_of(unit);
  const std::size_t pieces_at_least = 4 * static_cast<std::size_t>(threads);
  const std::size_t per_piece = std::max<std::size_t>(
      1, std::min(piece_bytes / bytes_each, (count + pieces_at_least - 1) / pieces_at_least));
  const std::size_t pieces = (count + per_piece - 1) / per_piece;
  std::exception_ptr failure;
  std::atomic<bool> stopped{false};
#pragma omp parallel num_threads(threads)
  {
    // Each thread keeps its buffer from one call to the next.
    static thread_local OutBuffer local(nullptr, nullptr);
    UnitRedirection redirection(unit, local);
#pragma omp for ordered schedule(static, 1)
    for (std::size_t piece = 0; piece < pieces; ++piece) {
      local.clear();
      std::exception_ptr piece_failure;
      if (!stopped.load(std::memory_order_relaxed)) {
        try {
          const std::size_t last = std::min(count, (piece + 1) * per_piece);
          for (std::size_t k = piece * per_piece; k < last; ++k) {
            write_one(context, k);
          }
        } catch (...) {
          piece_failure = std::current_exception();
        }
      }
#pragma omp ordered
      {
        if (!stopped.load(std::memory_order_relaxed)) {
          // What the piece wrote before a failure goes out before it is raised.
          try {
            target.append_records(local.contents());
          } catch (...) {
            if (!piece_failure) {
              piece_failure = std::current_exception();
            }
          }
          if (piece_failure) {
            failure = piece_failure;
            stopped.store(true, std::memory_order_relaxed);
          }
        }
      }
    }
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

namespace {

// The byte at which the statements from `statement` on begin in `text`, the
// held lines of whole statements.
struct SharedRun {
  std::size_t first_statement = 0;
  std::size_t begin = 0;
};

// The run of thread t of a team: from the first statement that begins at or
// after the t-th part of the bytes. Every thread works out its own and its
// neighbour's in the same way.
SharedRun run_of(std::string_view text, std::size_t statements, std::size_t lines_each,
                 std::size_t t, std::size_t team) {
  if (t == 0) {
    return {};
  }
  if (t >= team) {
    return {statements, text.size()};
  }
  std::size_t at = text.size() / team * t;
  std::size_t line = count_line_feeds(text.data(), at);
  if (text[at - 1] != '\n') {
    at = text.find('\n', at) + 1;
    ++line;
  }
  const std::size_t statement = std::min(statements, (line + lines_each - 1) / lines_each);
  if (statement == statements) {
    return {statements, text.size()};
  }
  for (; line < statement * lines_each; ++line) {
    at = text.find('\n', at) + 1;
  }
  return {statement, at};
}

struct RunOutcome {
  std::size_t failed_statement = SIZE_MAX; // from the round's first
  std::size_t failed_at_byte = 0;
  std::exception_ptr exception;
};

} // namespace

void read_in_parallel(int unit, std::size_t count, std::size_t lines_each, ReadOne read_one,
                      void *context, ItemKind kind, SourcePosition where) {
  auto read_alone = [&](std::size_t k) {
    const IoStatus status = read_one(context, k);
    if (status != IoStatus::ok) {
      read_failed(status, unit, where, kind);
    }
  };
  const int threads = thread_count();
  std::size_t next = 0;
  if (threads > 1 && lines_each > 0 && count > 1 && !omp_in_parallel()) {
    LineSource &source = input_of(unit);
    const auto team = static_cast<std::size_t>(threads);
    std::vector<RunOutcome> outcomes(team);
    while (next < count) {
      std::size_t held = 0;
      std::string_view text = source.hold_lines((count - next) * lines_each, round_bytes, held);
      const std::size_t statements = held / lines_each;
      if (statements < 2 || text.size() < smallest_shared_block) {
        source.read_on();
        break; // few statements left, or the file's end near: the rest one by one
      }
      // Whole statements only.
      for (std::size_t extra = held - statements * lines_each; extra > 0; --extra) {
        text = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
      }
      std::fill(outcomes.begin(), outcomes.end(), RunOutcome{});
#pragma omp parallel num_threads(threads)
      {
#pragma omp single nowait
        source.read_on();
        const auto t = static_cast<std::size_t>(omp_get_thread_num());
        const auto size = static_cast<std::size_t>(omp_get_num_threads());
        const SharedRun run = run_of(text, statements, lines_each, t, size);
        const SharedRun after = run_of(text, statements, lines_each, t + 1, size);
        HeldLineSource lines(text.substr(run.begin, after.begin - run.begin));
        UnitRedirection redirection(unit, lines);
        RunOutcome &outcome = outcomes[t];
        try {
          for (std::size_t s = run.first_statement; s < after.first_statement; ++s) {
            const std::size_t offset = lines.offset();
            if (read_one(context, next + s) != IoStatus::ok) {
              outcome.failed_statement = s;
              outcome.failed_at_byte = run.begin + offset;
              break;
            }
          }
        } catch (...) {
          outcome.exception = std::current_exception();
        }
      }
      const auto failed = std::find_if(outcomes.begin(), outcomes.end(), [](const RunOutcome &o) {
        return o.exception || o.failed_statement != SIZE_MAX;
      });
      if (failed == outcomes.end()) {
        source.consume(text.size(), statements * lines_each);
        next += statements;
        continue;
      }
      if (failed->exception) {
        std::rethrow_exception(failed->exception);
      }
      // The statements before the failing one are read; the failing one is
      // read again from the unit itself, for its diagnostic.
      source.consume(failed->failed_at_byte, failed->failed_statement * lines_each);
      next += failed->failed_statement;
      read_alone(next);
      ++next;
    }
  }
  for (; next < count; ++next) {
    read_alone(next);
  }
}

} // namespace detail
} // namespace ssi
