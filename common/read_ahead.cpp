/*
 * Runs blocking reads on a worker thread, one request at a time. start() hands over a buffer and
 * size under the mutex, run() fills it with the lock released, and finish() waits for the byte
 * count. The caller must leave the buffer alone between start() and finish().
 */
#include "read_ahead.h"

#include <unistd.h>

#include <cerrno>

namespace ssi::detail {

ReadAhead::ReadAhead(int fd) : fd_(fd), thread_([this] { run(); }) {}

ReadAhead::~ReadAhead() {
  if (started_) {
    // A pending read is waited out first, so the worker no longer writes into the caller's buffer
    // once destruction ends.
    finish();
  }
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::start(char *to, std::size_t size) {
  {
    std::lock_guard lock(mutex_);
    to_ = to;
    size_ = size;
    asked_ = true;
    done_ = false;
  }
  started_ = true;
  changed_.notify_all();
}

ssize_t ReadAhead::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
  started_ = false;
  return got_;
}

void ReadAhead::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || asked_; });
    if (ending_) {
      return;
    }
    asked_ = false;
    char *const to = to_;
    const std::size_t size = size_;
    const bool failed_before = failed_;
    lock.unlock();
    std::size_t filled = 0;
    bool failed = failed_before;
    while (!failed && filled < size) {
      const ssize_t done = ::read(fd_, to + filled, size - filled);
      if (done < 0 && errno == EINTR) {
        continue;
      }
      if (done < 0) {
        failed = true;
      } else if (done == 0) {
        break;
      } else {
        filled += static_cast<std::size_t>(done);
      }
    }
    lock.lock();
    failed_ = failed;
    // Bytes read before a failure are still delivered: 300 bytes then an error gives 300, and
    // failed_ makes the next request return -1 without reading.
    got_ = filled > 0 ? static_cast<ssize_t>(filled) : (failed ? ssize_t{-1} : ssize_t{0});
    done_ = true;
    changed_.notify_all();
  }
}

} // namespace ssi::detail
