#include "read_ahead.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ssi::detail {

ReadAhead::ReadAhead(int fd, std::size_t block_size)
    : fd_(fd), block_size_(block_size), block_(block_size), thread_([this] { run(); }) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

ssize_t ReadAhead::take(char *to) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return ready_; });
  const ssize_t got = got_;
  if (got > 0) {
    std::memcpy(to, block_.data(), static_cast<std::size_t>(got));
  }
  ready_ = false;
  // After the end or a failure there is nothing more to read.
  wanted_ = got > 0;
  lock.unlock();
  changed_.notify_all();
  return got;
}

void ReadAhead::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return ending_ || wanted_; });
    if (ending_) {
      return;
    }
    wanted_ = false;
    if (failed_) {
      // The block before ended at a failure: this one is the failure.
      got_ = -1;
      ready_ = true;
      changed_.notify_all();
      continue;
    }
    lock.unlock();
    // A whole block, short only at the end of the file.
    std::size_t filled = 0;
    ssize_t outcome = 0;
    while (filled < block_size_) {
      const ssize_t done = ::read(fd_, block_.data() + filled, block_size_ - filled);
      if (done < 0 && errno == EINTR) {
        continue;
      }
      if (done < 0) {
        outcome = -1;
        break;
      }
      if (done == 0) {
        break;
      }
      filled += static_cast<std::size_t>(done);
    }
    lock.lock();
    // Bytes read before a failure are still handed out first.
    got_ = filled > 0 ? static_cast<ssize_t>(filled) : outcome;
    failed_ = outcome < 0;
    ready_ = true;
    changed_.notify_all();
  }
}

} // namespace ssi::detail
