/*
 * Passes one read at a time to a worker thread. start() posts the destination and size under the
 * mutex, run() copies them, reads with the mutex released and posts the count, and finish() waits
 * for it. One condition variable signals both ways, so each start() needs its finish() before the
 * next.
 */
#include "read_ahead.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "line_feeds.h"

namespace ssi::detail {

ReadAhead::ReadAhead(int fd) : fd_(fd) {
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error &) {
    // The reads are then made by finish(), on the owner's thread.
  }
}

ReadAhead::~ReadAhead() {
  // A read in progress still writes into the owner's buffer, which must therefore outlive this
  // object; without a thread, finish() makes that read here.
  if (started_) {
    finish();
  }
  if (!thread_.joinable()) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ReadAhead::start(char *to, std::size_t size, std::vector<std::size_t> *feeds) {
  {
    std::lock_guard lock(mutex_);
    to_ = to;
    size_ = size;
    feeds_ = feeds;
    asked_ = true;
    // Cleared with the request, or finish() would return the previous read's count at once.
    done_ = false;
  }
  started_ = true;
  changed_.notify_all();
}

ssize_t ReadAhead::finish() {
  if (!thread_.joinable()) {
    started_ = false;
    asked_ = false;
    got_ = read_asked(to_, size_, feeds_);
    return got_;
  }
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
    // Taken before unlocking, so that the next turn waits instead of reading again.
    asked_ = false;
    char *const to = to_;
    const std::size_t size = size_;
    std::vector<std::size_t> *const feeds = feeds_;
    lock.unlock();
    const ssize_t got = read_asked(to, size, feeds);
    lock.lock();
    got_ = got;
    done_ = true;
    changed_.notify_all();
  }
}

// failed_ is the reading side's alone: the thread's, or the owner's when
// there is no thread.
ssize_t ReadAhead::read_asked(char *to, std::size_t size, std::vector<std::size_t> *feeds) {
  std::size_t filled = 0;
  bool failed = failed_;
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
  failed_ = failed;
  if (feeds != nullptr) {
    // Rounded up for a shorter last stretch: 40000 bytes give 3 counts, the last over 7232 bytes.
    feeds->resize((filled + counted_stretch - 1) / counted_stretch);
    for (std::size_t k = 0; k < feeds->size(); ++k) {
      const std::size_t at = k * counted_stretch;
      (*feeds)[k] = count_line_feeds(to + at, std::min(counted_stretch, filled - at));
    }
  }
  return filled > 0 ? static_cast<ssize_t>(filled) : (failed ? ssize_t{-1} : ssize_t{0});
}

} // namespace ssi::detail
