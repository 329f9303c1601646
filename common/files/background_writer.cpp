/*
 * Writes blocks to files on one background thread, in the order they are handed over, while the
 * callers fill further blocks. A block comes from spare, is filled, and belongs to the writer once
 * passed to hand_over; after the write it is kept for reuse or freed. One mutex guards the queue,
 * the spares and each stream's failure and waiting count. Queued jobs point to their Stream, so
 * finish must return before that Stream goes away.
 */
#include "background_writer.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace ssi::detail {

BackgroundWriter::BackgroundWriter(std::size_t bytes_waiting_at_most)
    : bytes_waiting_at_most_(bytes_waiting_at_most) {}

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so that the thread cannot miss it between testing its condition and
    // going to sleep. The join then waits until the queued blocks are dealt with.
    ending_ = true;
  }
  work_waiting_.notify_one();
  if (thread_.joinable()) {
    thread_.join();
  }
  for (const Job &job : jobs_) {
    delete[] job.block;
  }
  for (const Spare &spare : spares_) {
    delete[] spare.block;
  }
}

// The first spare that is large enough is taken. capacity comes back as the block's real size,
// possibly larger than asked, and should accompany the block when it is returned.
char *BackgroundWriter::spare(std::size_t &capacity) {
  {
    std::lock_guard lock(mutex_);
    for (std::size_t k = 0; k < spares_.size(); ++k) {
      if (spares_[k].capacity >= capacity) {
        const Spare found = spares_[k];
        spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(k));
        capacity = found.capacity;
        return found.block;
      }
    }
  }
  return new char[capacity];
}

// Called with the mutex held.
void BackgroundWriter::keep_spare(char *block, std::size_t capacity) {
  // A few spares cover the blocks of every unit being written.
  constexpr std::size_t spares_kept = 3;
  if (spares_.size() < spares_kept) {
    spares_.push_back({block, capacity});
  } else {
    delete[] block;
  }
}

void BackgroundWriter::give_back(char *block, std::size_t capacity) {
  std::lock_guard lock(mutex_);
  keep_spare(block, capacity);
}

void BackgroundWriter::hand_over(Stream &stream, char *block, std::size_t capacity,
                                 std::size_t size) {
  std::unique_lock lock(mutex_);
  // The thread starts with the first block; if it cannot be created, alone_ stays set and it is
  // not tried again.
  if (!thread_.joinable() && !alone_) {
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &) {
      alone_ = true;
    }
  }
  // Without the thread, the block is written here: in order all the same,
  // as no block ever waits.
  if (alone_) {
    const int error_number = stream.failed_ ? 0 : write_block(stream, block, size);
    if (error_number != 0) {
      stream.failed_ = true;
      stream.error_number_ = error_number;
    }
    keep_spare(block, capacity);
    return;
  }
  // A block larger than the whole limit is let in once nothing waits, or it would wait forever.
  // With a limit of 100 and 60 waiting, a block of 50 waits and one of 40 goes in.
  work_done_.wait(
      lock, [&] { return bytes_waiting_ == 0 || bytes_waiting_ + size <= bytes_waiting_at_most_; });
  jobs_.push_back({&stream, block, capacity, size});
  bytes_waiting_ += size;
  ++stream.blocks_waiting_;
  lock.unlock();
  work_waiting_.notify_one();
}

bool BackgroundWriter::failed(Stream &stream) {
  std::lock_guard lock(mutex_);
  return stream.failed_;
}

bool BackgroundWriter::finish(Stream &stream) {
  std::unique_lock lock(mutex_);
  work_done_.wait(lock, [&] { return stream.blocks_waiting_ == 0; });
  return !stream.failed_;
}

int BackgroundWriter::error_number(Stream &stream) {
  std::lock_guard lock(mutex_);
  return stream.error_number_;
}

int BackgroundWriter::write_block(Stream &stream, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(stream.fd_, data, size);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done < 0) {
      return errno;
    }
    if (done == 0) {
      return ENOSPC; // a regular file that takes nothing more is full
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_waiting_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
    // Tested on the queue rather than on ending_, so that blocks still queued at the end are
    // handled first.
    if (jobs_.empty()) {
      return;
    }
    const Job job = jobs_.front();
    jobs_.pop_front();
    // After a failure the file's later blocks are dropped.
    const bool skip = job.stream->failed_;
    lock.unlock();
    const int error_number = skip ? 0 : write_block(*job.stream, job.block, job.size);
    lock.lock();
    if (error_number != 0) {
      job.stream->failed_ = true;
      job.stream->error_number_ = error_number;
    }
    --job.stream->blocks_waiting_;
    // Subtracted only after the write, so the limit also counts the block being written.
    bytes_waiting_ -= job.size;
    keep_spare(job.block, job.capacity);
    // hand_over and finish wait here on different conditions, so all waiters are woken.
    work_done_.notify_all();
  }
}

} // namespace ssi::detail
