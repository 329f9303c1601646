#include "output_buffer.h"

#include <cstring>
#include <string>

namespace ssi::detail {

OutBuffer::OutBuffer(Sink sink, void *context, std::size_t flush_at)
    : flush_at_(flush_at), sink_(sink), context_(context) {}

OutBuffer::~OutBuffer() { delete[] data_; }

void OutBuffer::grow(std::size_t needed) {
  // A small file keeps a small buffer; a large one grows it to a block and a
  // bit, so that whole blocks leave at each flush.
  std::size_t capacity = capacity_ != 0 ? 2 * capacity_ : 4096;
  if (sink_ != nullptr && capacity > flush_at_) {
    capacity = std::max(capacity, flush_at_ + flush_at_ / 4 + 256);
  }
  while (capacity < needed) {
    capacity *= 2;
  }
  char *data = new char[capacity];
  if (data_ != nullptr) {
    std::memcpy(data, data_, record_start_ + record_length_);
  }
  delete[] data_;
  data_ = data;
  capacity_ = capacity;
}

void OutBuffer::flush() {
  // Only whole records leave the buffer.
  if (record_start_ == 0 || sink_ == nullptr) {
    return;
  }
  const std::size_t done = record_start_;
  const std::size_t pending = record_length_;
  if (queue_ != nullptr) {
    // The block leaves whole; the record begun carries on in a spare one.
    std::size_t capacity = std::max(capacity_, pending + 1);
    char *spare = queue_->spare(capacity);
    std::memcpy(spare, data_ + done, pending);
    char *full = data_;
    const std::size_t full_capacity = capacity_;
    data_ = spare;
    capacity_ = capacity;
    size_ = 0;
    record_start_ = 0;
    record_length_ = pending;
    queue_->hand_over(full, full_capacity, done);
    return;
  }
  // Keep the buffer consistent before the sink may throw.
  std::string held(data_ + done, pending);
  sink_(context_, data_, done);
  std::memcpy(data_, held.data(), pending);
  size_ = 0;
  record_start_ = 0;
  record_length_ = pending;
}

void OutBuffer::append_records(std::string_view records) {
  while (!records.empty()) {
    if (capacity_ == size_) {
      grow(size_ + 1);
    }
    const std::size_t room = sink_ != nullptr && flush_at_ > size_
                                 ? std::min(capacity_ - size_, flush_at_ - size_)
                                 : capacity_ - size_;
    const std::size_t taken = std::min(room, records.size());
    std::memcpy(data_ + size_, records.data(), taken);
    size_ += taken;
    record_start_ = size_;
    record_length_ = 0;
    records.remove_prefix(taken);
    if (size_ >= flush_at_) {
      flush();
    }
  }
}

} // namespace ssi::detail
