#include "parallel_io.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "files/line_feeds.h"
#include "files/units.h"
#include "threads/thread_team.h"

namespace ssi {

namespace detail {

namespace {

// Sharing out costs a fork and a join of the threads, a few microseconds;
// formatting or parsing 64 KB takes some hundreds.
std::size_t smallest_shared_block = std::size_t{64} << 10;

// A file smaller than this is read whole in a few milliseconds, and sharing
// its lines gains nothing: the other threads, asleep by then, take longer
// to wake and to fetch the lines from the calling thread's cache than the
// parsing they take over (measured on the examples). The size from which a
// file is also read on the team.
std::uint64_t smallest_shared_file = std::uint64_t{4} << 20;

// The output is formatted in pieces of about this size, taken in turn by
// whichever thread is free; the pieces are appended to the unit in order.
constexpr std::size_t piece_bytes = std::size_t{256} << 10;

// A few pieces a thread, so that the threads finish close together
// whatever holds one of them up.
constexpr std::size_t shares_a_thread = 4;

// The input is parsed in rounds of at least this size (a file read on the
// team brings a block of a slice a thread, this with two threads), cut in
// parts of at least part_bytes, many a thread: a thread held up by another
// program then leaves little of the round for the others to wait for. A
// small round is cut fine too: one mode of the largest model (5000 lines,
// 210 KB, a statement a line) makes 26 parts for 8 threads, where parts of
// 16 KB made 13 and left the round's end to the threads that took two
// (gtmurve read its exchange file 12 % slower).
constexpr std::size_t round_bytes = std::size_t{2} << 20;
constexpr std::size_t part_bytes = std::size_t{8} << 10;
constexpr std::size_t parts_a_thread = 32;

} // namespace

std::size_t set_smallest_shared_block(std::size_t bytes) {
  return std::exchange(smallest_shared_block, bytes);
}

std::uint64_t set_smallest_shared_file(std::uint64_t bytes) {
  return std::exchange(smallest_shared_file, bytes);
}

namespace {

// The pieces formatted and not yet appended: a window of slots, one a
// piece, that a thread waits for only when it runs a whole window ahead of
// the piece to append next. Whichever thread completes the piece to append
// next appends it, and the ones ready after it, in order.
class PieceWindow {
  // Each slot's buffer on cache lines of its own: the threads formatting
  // side by side would otherwise share the lines of their buffers' counts.
  struct alignas(64) SlotBuffer {
    OutBuffer buffer{nullptr, nullptr};
  };

public:
  PieceWindow(OutBuffer &target, std::size_t slots) : target_(target), slots_(slots) {
    for (Slot &slot : slots_) {
      slot.records = std::make_unique<SlotBuffer>();
    }
  }

  // The buffer for the piece, once its slot is free; none once a piece has
  // failed. A thread waits on its slot's own condition: the append that frees
  // the slot wakes that thread alone (waking every waiting thread at each
  // piece, when the file's writer holds them all up, cost more processor
  // time than the formatting).
  OutBuffer *slot_for(std::size_t piece) {
    std::unique_lock lock(mutex_);
    Slot &slot = slots_[piece % slots_.size()];
    slot.freed.wait(lock, [&] { return piece < next_ + slots_.size() || stopped_; });
    return stopped_ ? nullptr : &slot.records->buffer;
  }

  // The piece is formatted (up to its failure, if it failed). The pieces
  // ready from the next one on are appended in order, outside the lock, by
  // one thread at a time: the others go on formatting.
  void done(std::size_t piece, std::exception_ptr failure) {
    {
      std::lock_guard lock(mutex_);
      Slot &slot = slots_[piece % slots_.size()];
      slot.ready = true;
      slot.failure = std::move(failure);
      if (appending_) {
        return;
      }
      appending_ = true;
    }
    for (;;) {
      Slot *first = nullptr;
      {
        std::lock_guard lock(mutex_);
        Slot &next = slots_[next_ % slots_.size()];
        if (stopped_ || !next.ready) {
          appending_ = false;
          return;
        }
        first = &next;
      }
      // What the piece wrote before a failure goes out before it is raised.
      std::exception_ptr failed = std::move(first->failure);
      try {
        target_.append_records(first->records->buffer.contents());
      } catch (...) {
        if (!failed) {
          failed = std::current_exception();
        }
      }
      first->records->buffer.clear();
      bool stopped = false;
      {
        std::lock_guard lock(mutex_);
        first->ready = false;
        if (failed) {
          failure_ = std::move(failed);
          stopped_ = true;
        }
        stopped = stopped_;
        ++next_;
      }
      // The slot freed is the one of the piece a window after it: at most
      // one thread waits for it, the team being smaller than the window.
      if (stopped) {
        for (Slot &slot : slots_) {
          slot.freed.notify_all();
        }
      } else {
        first->freed.notify_all();
      }
    }
  }

  std::exception_ptr failure() const { return failure_; }

private:
  struct Slot {
    std::unique_ptr<SlotBuffer> records;
    bool ready = false;
    std::exception_ptr failure;
    std::condition_variable freed; // the piece of the slot may be formatted
  };
  OutBuffer &target_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::size_t next_ = 0;   // the piece to append next
  bool appending_ = false; // a thread is appending the pieces ready
  bool stopped_ = false;
  std::exception_ptr failure_;
};

struct SharedWrite {
  int unit;
  std::size_t count;
  std::size_t per_piece;
  std::size_t pieces;
  WriteOne write_one;
  PieceWindow *window;
  std::atomic<std::size_t> next_piece{0};
};

void format_pieces(void *context, std::size_t, std::size_t) {
  SharedWrite &shared = *static_cast<SharedWrite *>(context);
  for (;;) {
    const std::size_t piece = shared.next_piece.fetch_add(1, std::memory_order_relaxed);
    if (piece >= shared.pieces) {
      return;
    }
    OutBuffer *records = shared.window->slot_for(piece);
    if (records == nullptr) {
      return;
    }
    std::exception_ptr failure;
    try {
      UnitRedirection redirection(shared.unit, *records);
      const std::size_t last = std::min(shared.count, (piece + 1) * shared.per_piece);
      for (std::size_t k = piece * shared.per_piece; k < last; ++k) {
        shared.write_one(k);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    shared.window->done(piece, std::move(failure));
  }
}

} // namespace

void write_in_parallel(int unit, std::size_t count, std::size_t bytes_each, WriteOne write_one) {
  const int threads = thread_count();
  bytes_each = std::max<std::size_t>(bytes_each, 1);
  // Inside a shared loop the calls run in the thread that has them.
  if (threads < 2 || count < 2 || count * bytes_each < smallest_shared_block || in_team()) {
    for (std::size_t k = 0; k < count; ++k) {
      write_one(k);
    }
    return;
  }
  const auto team = static_cast<std::size_t>(threads);
  const std::size_t pieces_at_least = shares_a_thread * team;
  const std::size_t per_piece = std::max<std::size_t>(
      1, std::min(piece_bytes / bytes_each, (count + pieces_at_least - 1) / pieces_at_least));
  PieceWindow window(output_of(unit), 2 * team);
  SharedWrite shared{unit,      count,  per_piece, (count + per_piece - 1) / per_piece,
                     write_one, &window};
  // Only the threads that have a piece are woken.
  run_on_team(std::min(team, shared.pieces), format_pieces, &shared);
  if (window.failure()) {
    std::rethrow_exception(window.failure());
  }
}

namespace {

// Where line `line` of the held text begins: after its line-th line feed,
// found from the last mark before it.
std::size_t offset_of_line(std::string_view text, const std::vector<LineSource::LineMark> &marks,
                           std::size_t line) {
  if (line == 0) {
    return 0;
  }
  const auto after =
      std::partition_point(marks.begin(), marks.end(),
                           [&](const LineSource::LineMark &mark) { return mark.lines < line; });
  const LineSource::LineMark &mark = *(after - 1); // mark.lines < line
  return mark.offset +
         after_line_feeds(text.data() + mark.offset, text.size() - mark.offset, line - mark.lines);
}

struct PartOutcome {
  std::size_t failed_statement = SIZE_MAX; // from the round's first
  std::size_t failed_at_byte = 0;
  std::exception_ptr exception;
};

// A thread's run of parts: the ones it takes first, in order.
struct alignas(64) PartRun {
  std::atomic<std::size_t> next{0};
  std::size_t end = 0;
};

// One round: the held lines of whole statements, cut in parts of as many
// statements each. Thread t first parses the t-th run of parts, where the
// lines of a file read on the team lie mostly in the slice it read itself,
// then takes the parts left in the other runs.
struct SharedRead {
  int unit;
  std::string_view text;
  const std::vector<LineSource::LineMark> *marks;
  std::size_t statements;
  std::size_t lines_each;
  std::size_t parts;
  std::size_t first; // the number of the round's first statement
  ReadOne read_one;
  std::vector<PartOutcome> *outcomes; // one a part
  PartRun *runs;                      // one a thread of the team asked for
  std::size_t team;

  std::size_t first_statement(std::size_t part) const { return statements * part / parts; }

  // The next part for the thread, from its own run while there is one;
  // SIZE_MAX once every part is taken.
  std::size_t next_part(std::size_t thread) {
    for (std::size_t n = 0; n < team; ++n) {
      PartRun &run = runs[(thread + n) % team];
      if (run.next.load(std::memory_order_relaxed) < run.end) {
        const std::size_t part = run.next.fetch_add(1, std::memory_order_relaxed);
        if (part < run.end) {
          return part;
        }
      }
    }
    return SIZE_MAX;
  }
};

void parse_parts(void *context, std::size_t thread, std::size_t) {
  SharedRead &shared = *static_cast<SharedRead *>(context);
  for (;;) {
    const std::size_t part = shared.next_part(thread);
    if (part == SIZE_MAX) {
      return;
    }
    const std::size_t first = shared.first_statement(part);
    const std::size_t last = shared.first_statement(part + 1);
    const std::size_t begin = offset_of_line(shared.text, *shared.marks, first * shared.lines_each);
    HeldLineSource lines(shared.text.substr(begin));
    UnitRedirection redirection(shared.unit, lines);
    PartOutcome &outcome = (*shared.outcomes)[part];
    try {
      for (std::size_t s = first; s < last; ++s) {
        const std::size_t offset = lines.offset();
        if (shared.read_one(shared.first + s) != IoStatus::ok) {
          outcome.failed_statement = s;
          outcome.failed_at_byte = begin + offset;
          break;
        }
      }
    } catch (...) {
      outcome.exception = std::current_exception();
    }
  }
}

} // namespace

namespace {

// Where shared rounds stopped: at `next`, the count read, a statement that
// failed (not read), or the first of the rest to be read one by one.
struct RoundsOutcome {
  std::size_t next;
  bool failed;
};

// Whether the statements of this read can be parsed in shared rounds.
bool shares_rounds(int unit, std::size_t count, std::size_t lines_each) {
  if (thread_count() < 2 || lines_each == 0 || count < 2 || in_team()) {
    return false;
  }
  const std::uint64_t size = input_of(unit).file_size();
  return size == 0 || size >= smallest_shared_file;
}

// Reads statements `next` to count - 1 in shared rounds while they are held
// in whole rounds of at least a shared block.
RoundsOutcome read_rounds(int unit, std::size_t next, std::size_t count, std::size_t lines_each,
                          ReadOne read_one) {
  LineSource &source = input_of(unit);
  const auto team = static_cast<std::size_t>(thread_count());
  std::vector<LineSource::LineMark> marks;
  std::vector<PartOutcome> outcomes;
  const auto runs = std::make_unique<PartRun[]>(team);
  while (next < count) {
    std::size_t held = 0;
    std::string_view text =
        source.hold_lines((count - next) * lines_each, round_bytes, held, marks);
    const std::size_t statements = held / lines_each;
    if (statements < 2 || text.size() < smallest_shared_block) {
      break; // few statements left, or the file's end near: the rest one by one
    }
    // Whole statements only.
    text = text.substr(0, offset_of_line(text, marks, statements * lines_each));
    const std::size_t parts =
        std::clamp<std::size_t>(text.size() / part_bytes, 1, parts_a_thread * team);
    outcomes.assign(std::min(parts, statements), PartOutcome{});
    // Only the threads that have a part are woken.
    const std::size_t round_team = std::min(team, outcomes.size());
    for (std::size_t t = 0; t < round_team; ++t) {
      runs[t].next.store(outcomes.size() * t / round_team, std::memory_order_relaxed);
      runs[t].end = outcomes.size() * (t + 1) / round_team;
    }
    SharedRead shared{unit, text,     &marks,    statements, lines_each, outcomes.size(),
                      next, read_one, &outcomes, runs.get(), round_team};
    run_on_team(round_team, parse_parts, &shared);
    const auto failed = std::find_if(outcomes.begin(), outcomes.end(), [](const PartOutcome &o) {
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
    // The statements before the failing one are read.
    source.consume(failed->failed_at_byte, failed->failed_statement * lines_each);
    return {next + failed->failed_statement, true};
  }
  return {next, false};
}

} // namespace

void read_in_parallel(int unit, std::size_t count, std::size_t lines_each, ReadOne read_one,
                      ItemKind kind, SourcePosition where) {
  auto read_alone = [&](std::size_t k) {
    const IoStatus status = read_one(k);
    if (status != IoStatus::ok) {
      read_failed(status, unit, where, kind);
    }
  };
  std::size_t next = 0;
  if (shares_rounds(unit, count, lines_each)) {
    while (next < count) {
      const RoundsOutcome outcome = read_rounds(unit, next, count, lines_each, read_one);
      next = outcome.next;
      if (!outcome.failed) {
        break;
      }
      // The failing statement is read again from the unit itself, for its
      // diagnostic.
      read_alone(next);
      ++next;
    }
  }
  for (; next < count; ++next) {
    read_alone(next);
  }
}

std::size_t read_in_shared_rounds(int unit, std::size_t count, std::size_t lines_each,
                                  ReadOne read_one) {
  if (!shares_rounds(unit, count, lines_each)) {
    return 0;
  }
  return read_rounds(unit, 0, count, lines_each, read_one).next;
}

std::string_view held_line(std::string_view text, const std::vector<LineSource::LineMark> &marks,
                           std::size_t line) {
  const std::size_t begin = offset_of_line(text, marks, line);
  const std::size_t end = text.find('\n', begin);
  return without_carriage_return(
      text.substr(begin, (end == std::string_view::npos ? text.size() : end) - begin));
}

} // namespace detail
} // namespace ssi
