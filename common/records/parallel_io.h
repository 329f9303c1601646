// Many records of one kind formatted or parsed on every thread. The records
// are shared out in runs of whole statements; each thread formats its runs
// into a buffer of its own (or parses them from the lines held in memory),
// and the runs are joined in their order, so that a file receives the same
// bytes, and a read fails with the same diagnostic, as from a plain loop of
// the same statements. Below a size at which sharing pays, and with one
// thread, the statements simply run one after the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/source_position.h"
#include "files/line_sources.h"
#include "io_items.h"
#include "record_io.h"
#include "threads/thread_count.h"

namespace ssi {

namespace detail {
// The caller's statements for record k, behind a plain function and the
// callable it runs, so that the shared loops are compiled once for all.
struct WriteOne {
  void (*function)(void *callable, std::size_t k);
  void *callable;
  void operator()(std::size_t k) const { function(callable, k); }
};
struct ReadOne {
  IoStatus (*function)(void *callable, std::size_t k);
  void *callable;
  IoStatus operator()(std::size_t k) const { return function(callable, k); }
};
void write_in_parallel(int unit, std::size_t count, std::size_t bytes_each, WriteOne write_one);
void read_in_parallel(int unit, std::size_t count, std::size_t lines_each, ReadOne read_one,
                      ItemKind kind, SourcePosition where);
std::size_t read_in_shared_rounds(int unit, std::size_t count, std::size_t lines_each,
                                  ReadOne read_one);
// Line `line` of text held by a line source (without its line end), found
// from the marks that came with it.
std::string_view held_line(std::string_view text, const std::vector<LineSource::LineMark> &marks,
                           std::size_t line);
// The smallest output or input, in bytes, shared between threads (tests
// lower it to share small fixtures). Returns the one before.
std::size_t set_smallest_shared_block(std::size_t bytes);
// The smallest input file whose lines are shared (the same for tests).
std::uint64_t set_smallest_shared_file(std::uint64_t bytes);
} // namespace detail

// Runs write_one(k) for k = 0 to count - 1. Each call writes whole records on
// `unit` and does nothing else with units; `bytes_each` is about what a call
// writes.
template <class Function>
void write_in_parallel(int unit, std::size_t count, std::size_t bytes_each, Function &&write_one) {
  using Callable = std::remove_reference_t<Function>;
  detail::write_in_parallel(
      unit, count, bytes_each,
      detail::WriteOne{
          [](void *callable, std::size_t k) { (*static_cast<Callable *>(callable))(k); },
          const_cast<void *>(static_cast<const void *>(&write_one))});
}

// Runs read_one(k) for k = 0 to count - 1, where each call reads exactly
// `lines_each` lines of `unit` with try_read statements, sets only values of
// its own and returns the outcome. The first call that fails, in order, ends
// the run with the read diagnostic of a statement at `where` reading values
// of `kind`. With `lines_each` 0 (a count of lines not known), or from a
// small file, the calls run one after the other.
template <class Function>
void read_in_parallel(int unit, std::size_t count, std::size_t lines_each, detail::ItemKind kind,
                      Function &&read_one, SourcePosition where = SourcePosition::current()) {
  using Callable = std::remove_reference_t<Function>;
  detail::read_in_parallel(
      unit, count, lines_each,
      detail::ReadOne{
          [](void *callable, std::size_t k) { return (*static_cast<Callable *>(callable))(k); },
          const_cast<void *>(static_cast<const void *>(&read_one))},
      kind, where);
}

// As read_in_parallel, but only what the threads parse side by side:
// returns the count of statements read, up to the first that fails (left
// unread), or up to where the rest would be read one by one (few statements
// left, the file's end near, one thread, a small file). The caller reads on
// from there, with the statements' own diagnostics.
template <class Function>
std::size_t read_in_shared_rounds(int unit, std::size_t count, std::size_t lines_each,
                                  Function &&read_one) {
  using Callable = std::remove_reference_t<Function>;
  return detail::read_in_shared_rounds(
      unit, count, lines_each,
      detail::ReadOne{
          [](void *callable, std::size_t k) { return (*static_cast<Callable *>(callable))(k); },
          const_cast<void *>(static_cast<const void *>(&read_one))});
}

} // namespace ssi
