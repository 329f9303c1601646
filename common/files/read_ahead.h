// Reads a file on a thread of its own: the owner asks for the next bytes of
// the file to be read into a place of its buffer, goes on parsing what it
// holds, and takes the bytes when it needs them. The file is read only
// through this object while it lives.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace ssi::detail {

class ReadAhead {
public:
  explicit ReadAhead(int fd);
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;
  // Waits for the read in progress.
  ~ReadAhead();

  // Starts reading the next `size` bytes of the file into `to`, which stays
  // untouched by the owner until finish().
  void start(char *to, std::size_t size);
  // Waits for the read started and returns the bytes read: fewer than asked
  // only at the end of the file; 0 at the end, -1 when the file cannot be
  // read. Bytes read before a failure come first; the failure comes at the
  // next read.
  ssize_t finish();
  bool started() const { return started_; }

private:
  void run();
  // Reads up to `size` bytes into `to`, as finish() returns them.
  ssize_t read_asked(char *to, std::size_t size);

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  char *to_ = nullptr;
  std::size_t size_ = 0;
  ssize_t got_ = 0;
  bool asked_ = false;  // a read is to be done
  bool done_ = false;   // the read asked for is done
  bool failed_ = false; // a read failed: every later read fails (the reading side's)
  bool ending_ = false;
  bool started_ = false; // owner's side: a read was started and not finished
  std::thread thread_;   // none when the system could not start it: finish() reads
};

} // namespace ssi::detail
