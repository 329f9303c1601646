// A thread that writes the blocks of output files while the program formats
// the next ones. Each file's blocks are written in the order they were
// handed over; a block that cannot be written marks its file failed and the
// blocks after it are dropped. The blocks waiting are held to a few
// megabytes: the one handing over more waits for the thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace ssi::detail {

class BackgroundWriter {
public:
  // One file written through the thread.
  class Stream {
  public:
    // A file whose first block was written directly: its old contents are
    // gone already.
    explicit Stream(int fd) : fd_(fd) {}

  private:
    friend class BackgroundWriter;
    int fd_;
    // Guarded by the writer's lock.
    std::size_t blocks_waiting_ = 0;
    bool failed_ = false;
    int error_number_ = 0; // the system's reason for the first failed block
  };

  explicit BackgroundWriter(std::size_t bytes_waiting_at_most = std::size_t{4} << 20);
  BackgroundWriter(const BackgroundWriter &) = delete;
  BackgroundWriter &operator=(const BackgroundWriter &) = delete;
  // Writes every block handed over, then ends the thread.
  ~BackgroundWriter();

  // An empty block (made by new[]) of at least `capacity` bytes; `capacity`
  // becomes its size.
  char *spare(std::size_t &capacity);
  // Takes the block for good; its first `size` bytes go to the stream's file.
  void hand_over(Stream &stream, char *block, std::size_t capacity, std::size_t size);
  // Takes back a block that is not to be written.
  void give_back(char *block, std::size_t capacity);
  // Whether a block of the stream failed so far.
  bool failed(Stream &stream);
  // Waits until every block of the stream is written; false if one failed.
  bool finish(Stream &stream);
  // The system's error number of the stream's first failed block.
  int error_number(Stream &stream);

private:
  struct Job {
    Stream *stream;
    char *block;
    std::size_t capacity;
    std::size_t size;
  };
  struct Spare {
    char *block;
    std::size_t capacity;
  };

  void run();
  // 0 when the whole block is written, otherwise the system's error number.
  static int write_block(Stream &stream, const char *data, std::size_t size);
  void keep_spare(char *block, std::size_t capacity); // with the lock held

  std::mutex mutex_;
  std::condition_variable work_waiting_;
  std::condition_variable work_done_;
  std::deque<Job> jobs_;
  std::vector<Spare> spares_;
  std::size_t bytes_waiting_ = 0;
  std::size_t bytes_waiting_at_most_;
  bool ending_ = false;
  std::thread thread_; // started with the first block
  bool alone_ = false; // the thread could not be started: blocks written on handing over
};

} // namespace ssi::detail
