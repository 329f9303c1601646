// For the tests of the threaded paths: even the smallest loop and the
// smallest file shared, with the number of threads given, for the life of
// an object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/parallel_io.h"
#include "threads/thread_count.h"

namespace ssi::testing {

class SharedWith {
public:
  explicit SharedWith(int threads)
      : threads_before_(detail::set_thread_count(threads)),
        smallest_before_(detail::set_smallest_shared_block(1)),
        smallest_file_before_(detail::set_smallest_shared_file(1)) {}
  ~SharedWith() {
    detail::set_thread_count(threads_before_);
    detail::set_smallest_shared_block(smallest_before_);
    detail::set_smallest_shared_file(smallest_file_before_);
  }

private:
  int threads_before_;
  std::size_t smallest_before_;
  std::uint64_t smallest_file_before_;
};

} // namespace ssi::testing
