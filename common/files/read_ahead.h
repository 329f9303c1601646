// Reads a file on a thread of its own: the owner asks for the next bytes of
// the file to be read into a place of its buffer, goes on parsing what it
// holds, and takes the bytes when it needs them. The file is read only
// through this object while it lives. The thread can also count the line
// feeds of what it read, while the bytes are still in its cache, so that the
// threads sharing the lines out need not read them once more to count them.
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
  explicit ReadAhead(int fd);
  ReadAhead(const ReadAhead &) = delete;
  ReadAhead &operator=(const ReadAhead &) = delete;
  // Waits for the read in progress.
  ~ReadAhead();

  // Line feeds are counted in stretches of this many bytes.
  static constexpr std::size_t counted_stretch = std::size_t{16} << 10;

  // Starts reading the next `size` bytes of the file into `to`, which stays
  // untouched by the owner until finish(). With `feeds`, which stays
  // untouched as well, the line feeds of the bytes read are counted into it:
  // (*feeds)[k] those of the k-th stretch of counted_stretch bytes (the last
  // one shorter); it is left empty when nothing was read.
  void start(char *to, std::size_t size, std::vector<std::size_t> *feeds = nullptr);
  // Waits for the read started and returns the bytes read: fewer than asked
  // only at the end of the file; 0 at the end, -1 when the file cannot be
  // read. Bytes read before a failure come first; the failure comes at the
  // next read.
  ssize_t finish();
  bool started() const { return started_; }

private:
  void run();
  // Reads up to `size` bytes into `to`, as finish() returns them, and
  // counts their line feeds into `feeds` when there is one.
  ssize_t read_asked(char *to, std::size_t size, std::vector<std::size_t> *feeds);

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  char *to_ = nullptr;
  std::size_t size_ = 0;
  std::vector<std::size_t> *feeds_ = nullptr;
  ssize_t got_ = 0;
  bool asked_ = false;  // a read is to be done
  bool done_ = false;   // the read asked for is done
  bool failed_ = false; // a read failed: every later read fails (the reading side's)
  bool ending_ = false;
  bool started_ = false; // owner's side: a read was started and not finished
  std::thread thread_;   // none when the system could not start it: finish() reads
};

} // namespace ssi::detail
