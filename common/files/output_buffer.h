// The output buffer of a unit: records formatted into one large buffer and
// handed on in blocks, to the unit's file or to a queue that writes them
// beside the formatting.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ssi::detail {

// Where the blocks of a unit written beside the formatting go: the buffer
// hands each full block over whole and carries on in a spare one.
class BlockQueue {
public:
  virtual ~BlockQueue() = default;
  // An empty block of at least `capacity` bytes; `capacity` becomes its size.
  virtual char *spare(std::size_t &capacity) = 0;
  // Takes the block (made by new[]) whose first `size` bytes are to be written.
  virtual void hand_over(char *block, std::size_t capacity, std::size_t size) = 0;
};

// Output records of one destination, appended in a large buffer and handed
// on in blocks. The current record is the tail of the buffer from
// record_start_; T and X move a column pointer inside it.
class OutBuffer {
public:
  using Sink = void (*)(void *context, const char *data, std::size_t size);
  static constexpr std::size_t block = std::size_t{1} << 20;

  OutBuffer(Sink sink, void *context, std::size_t flush_at = block);
  OutBuffer(const OutBuffer &) = delete;
  OutBuffer &operator=(const OutBuffer &) = delete;
  ~OutBuffer();

  // From now on full blocks go to the queue instead of the sink.
  void send_blocks_to(BlockQueue *queue) { queue_ = queue; }

  void begin_record() {
    record_start_ = size_;
    record_length_ = 0;
  }
  // Room for n characters at column pos (0-based) of the current record;
  // columns passed over since the last character written become blanks.
  char *put(std::size_t pos, std::size_t n) {
    const std::size_t end = record_start_ + pos + n;
    if (end + 1 > capacity_) {
      grow(end + 1);
    }
    if (pos > record_length_) {
      std::fill(data_ + record_start_ + record_length_, data_ + record_start_ + pos, ' ');
    }
    if (pos + n > record_length_) {
      record_length_ = pos + n;
    }
    return data_ + record_start_ + pos;
  }
  void end_record() {
    if (record_start_ + record_length_ + 1 > capacity_) {
      grow(record_start_ + record_length_ + 1);
    }
    size_ = record_start_ + record_length_;
    data_[size_++] = '\n';
    record_start_ = size_;
    record_length_ = 0;
    if (size_ >= flush_at_) {
      flush();
    }
  }
  // Whole records formatted elsewhere, after the records written so far.
  void append_records(std::string_view records);
  // Forgets every record (for a buffer with no sink, used again).
  void clear() { size_ = record_start_ = record_length_ = 0; }
  std::string_view contents() const { return {data_, size_}; }
  void flush();

private:
  void grow(std::size_t needed);

  char *data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t record_start_ = 0;
  std::size_t record_length_ = 0;
  std::size_t flush_at_;
  Sink sink_;
  void *context_;
  BlockQueue *queue_ = nullptr;
};

} // namespace ssi::detail
