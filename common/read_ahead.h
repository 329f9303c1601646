// Reads the next block of a file on a thread of its own while the lines of
// the block before are parsed. The blocks come in the file's order; the
// reader touches the file only between a take() and the block it starts.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace ssi::detail {

class ReadAhead {
public:
  // Starts reading the first block of `fd` from where the file stands.
  ReadAhead(int fd, std::size_t block_size);
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;
  ~ReadAhead();

  std::size_t block_size() const { return block_size_; }
  // Waits for the block read ahead and copies it to `to` (room for a whole
  // block), then starts reading the next one. Returns the bytes copied: 0
  // at the end of the file, -1 when the file cannot be read (nothing is
  // read after that).
  ssize_t take(char *to);

private:
  void run();

  int fd_;
  std::size_t block_size_;
  std::vector<char> block_;
  std::mutex mutex_;
  std::condition_variable changed_;
  ssize_t got_ = 0;
  bool ready_ = false;  // block_ holds got_ bytes read
  bool wanted_ = true;  // the reader is to read the next block
  bool ending_ = false; // the reader is to stop
  bool failed_ = false; // a read failed: the next block is the failure
  std::thread thread_;
};

} // namespace ssi::detail
