#include "file_line_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/check.h"
#include "base/diagnostic.h"
#include "base/progress.h"
#include "base/stop.h"
#include "block_reader.h"
#include "line_feeds.h"
#include "threads/thread_count.h"

namespace ssi::detail {
namespace {

class FileLineSource final : public LineSource {
public:
  FileLineSource(int unit, int fd, const std::string &name, std::uint64_t size)
      : unit_(unit), fd_(fd), name_(name), size_(size) {
    // A large file is read in blocks shared by the threads, when there are
    // threads, from where its descriptor stands; no more slices than the
    // file fills. Past four threads the slices get smaller, so that a block
    // stays about the same size whatever the number of threads.
    constexpr std::uint64_t shared_from = std::uint64_t{4} << 20;
    const auto threads = static_cast<std::uint64_t>(thread_count());
    if (fd_ >= 0 && size_ >= shared_from && threads > 1) {
      const off_t at = ::lseek(fd_, 0, SEEK_CUR);
      if (at >= 0) {
        file_offset_ = static_cast<std::uint64_t>(at);
        slice_ = std::clamp<std::size_t>(largest_block / threads / stretch * stretch,
                                         smallest_slice, largest_slice);
        slices_ = static_cast<std::size_t>(std::min(threads, (size_ + slice_ - 1) / slice_));
      }
    }
  }
  // A line whole in the buffer is handed out here; the rest (reading on, the
  // last line of the file, a line too long) is out of line, so that the
  // common case sets up no more than it needs.
  bool next_line(std::string_view &line) override {
    if (take_whole_line(line)) [[likely]] {
      return true;
    }
    return next_line_read_on(line);
  }
  bool failed() const override { return failed_; }
  std::uint64_t file_size() const override { return size_; }

  std::string_view hold_lines(std::size_t lines, std::size_t bytes, std::size_t &held,
                              std::vector<LineMark> &marks) override {
    // The line feeds are counted once, on from where the last pass stopped;
    // reading on keeps what is held at the front of the buffer.
    std::size_t counted = 0; // line feeds before `scanned`
    std::size_t scanned = 0;
    marks.clear();
    for (;;) {
      const char *text = buffer_.data() + begin_;
      const std::size_t length = end_ - begin_;
      while (scanned < length && counted < lines) {
        // Each chunk is cut in pieces of at most a stretch: in the block read
        // by the threads, its stretches, whose line feeds they counted;
        // elsewhere (the end of the block before, moved in front of it, or
        // a buffer read on this thread) pieces counted here, on every thread
        // when there are many. The chunk is all that is held when more lines
        // are wanted than it could hold; otherwise twice the one before each
        // time, so that a few lines do not cost the count of the whole buffer.
        const std::size_t unscanned = length - scanned;
        const std::size_t chunk = lines - counted > unscanned
                                      ? unscanned
                                      : std::min(unscanned, std::max(scanned, first_chunk));
        cut_in_pieces(scanned, scanned + chunk);
        ssi::for_each_share(uncounted_.size(), stretches_a_thread,
                            [&](std::size_t first, std::size_t last) {
                              for (std::size_t k = first; k < last; ++k) {
                                Piece &piece = pieces_[uncounted_[k]];
                                piece.feeds = count_line_feeds(text + piece.at, piece.size);
                              }
                            });
        for (const Piece &piece : pieces_) {
          if (counted >= lines) {
            break;
          }
          marks.push_back({scanned, counted});
          if (counted + piece.feeds < lines) {
            counted += piece.feeds;
            scanned += piece.size;
            continue;
          }
          // The line wanted ends inside this piece.
          const char *at = text + scanned;
          while (counted < lines) {
            at = static_cast<const char *>(std::memchr(at, '\n', length - (at - text))) + 1;
            ++counted;
          }
          scanned = static_cast<std::size_t>(at - text);
        }
      }
      if (counted >= lines) {
        held = counted;
        return {text, scanned};
      }
      if (length >= bytes || at_end_) {
        // Every whole line held; the last line may not be whole yet.
        const void *last_feed = length > 0 ? memrchr(text, '\n', length) : nullptr;
        held = counted;
        return {text,
                last_feed != nullptr
                    ? static_cast<std::size_t>(static_cast<const char *>(last_feed) - text) + 1
                    : 0};
      }
      fill();
    }
  }

  void consume(std::size_t bytes, std::size_t lines) override {
    begin_ += bytes;
    lines_read_ += lines;
  }

private:
  // Cuts the held text from `from` to about `to` (bytes after begin_) in
  // pieces, and lists those whose line feeds are still to be counted. A
  // stretch of the block the threads read is taken whole, with its count;
  // any other piece ends at `to` at the latest.
  void cut_in_pieces(std::size_t from, std::size_t to) {
    pieces_.clear();
    uncounted_.clear();
    for (std::size_t at = from; at < to;) {
      const std::size_t place = begin_ + at; // in the buffer
      std::size_t end = place + stretch;
      std::size_t feeds = SIZE_MAX;
      if (place >= block_begin_ && place < block_end_) {
        const std::size_t k = (place - block_begin_) / stretch;
        const std::size_t stretch_begin = block_begin_ + k * stretch;
        end = std::min(stretch_begin + stretch, block_end_);
        if (place == stretch_begin) {
          feeds = block_feeds_[k];
        }
      } else if (place < block_begin_) {
        end = std::min(end, block_begin_);
      }
      std::size_t size = end - place;
      if (feeds == SIZE_MAX) {
        size = std::min(size, to - at);
        uncounted_.push_back(pieces_.size());
      }
      pieces_.push_back({at, size, feeds});
      at += size;
    }
  }

  // The next line when it lies whole in the buffer, ended by its line feed.
  [[gnu::always_inline]] bool take_whole_line(std::string_view &line) {
    if (end_ <= begin_) {
      return false;
    }
    const char *const start = buffer_.data() + begin_;
    const auto *found = static_cast<const char *>(std::memchr(start, '\n', end_ - begin_));
    if (found == nullptr) {
      return false;
    }
    line =
        without_carriage_return(std::string_view(start, static_cast<std::size_t>(found - start)));
    // The cap holds to the byte, however much of the file a read brought in.
    if (line.size() > longest_input_line) [[unlikely]] {
      refuse_long_line();
    }
    begin_ += static_cast<std::size_t>(found - start) + 1;
    ++lines_read_;
    return true;
  }

  // The line that next_line() did not find whole in the buffer.
  [[gnu::noinline]] bool next_line_read_on(std::string_view &line) {
    for (;;) {
      if (end_ - begin_ > longest_input_line && !longest_line_before_its_end()) {
        refuse_long_line();
      }
      if (at_end_) {
        if (begin_ < end_) {
          line = without_carriage_return(std::string_view(buffer_.data() + begin_, end_ - begin_));
          begin_ = end_;
          ++lines_read_;
          return true;
        }
        return false;
      }
      fill();
      if (take_whole_line(line)) {
        return true;
      }
    }
  }

  // A line of the longest length followed by the carriage return of its end.
  bool longest_line_before_its_end() const {
    return end_ - begin_ == longest_input_line + 1 && buffer_[end_ - 1] == '\r';
  }

  [[noreturn]] void refuse_long_line() const {
    const std::string found =
        "ligne de plus de " + std::to_string(longest_input_line) + " caracteres, sans fin de ligne";
    input_diagnostic("ligne trop longue", unit_, InputLine{name_, lines_read_ + 1}, found);
  }

  void fill() {
    if (fd_ < 0) {
      at_end_ = true;
      return;
    }
    if (slices_ > 0) {
      read_block_on_team();
      return;
    }
    block_begin_ = block_end_ = 0;
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    // The buffer starts small and doubles while the file fills it, up to a
    // block; a line longer than the buffer doubles it again.
    if (buffer_.empty()) {
      buffer_.resize(first_block);
    } else if (end_ == buffer_.size() || (last_read_filled_ && buffer_.size() < block)) {
      buffer_.resize(buffer_.size() * 2);
    }
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
      if (got < 0 && errno == EINTR) {
        continue;
      }
      if (!brought_bytes(got)) {
        return;
      }
      end_ += static_cast<std::size_t>(got);
      last_read_filled_ = end_ == buffer_.size();
      return;
    }
  }

  // The outcome of a read: false, with the end (and a failure) noted, when
  // it brought nothing.
  bool brought_bytes(ssize_t got) {
    if (got < 0) {
      failed_ = true;
    }
    if (got <= 0) {
      at_end_ = true;
      return false;
    }
    bytes_read_ += static_cast<std::uint64_t>(got);
    note_input(name_, bytes_read_, size_);
    return true;
  }

  // The threads read the next block after room for the end of the one
  // before (most often part of a line), which is moved in front of it. Each
  // thread reads its slice at the same place every time: it is still in the
  // thread's cache from the block before, and the parsing of the block takes
  // its lines mostly on the thread that read them.
  void read_block_on_team() {
    if (failure_due_) {
      brought_bytes(-1);
      return;
    }
    const std::size_t block_bytes = slices_ * slice_;
    if (buffer_.empty()) {
      buffer_.resize(carried_room + block_bytes);
      begin_ = end_ = carried_room;
    }
    const std::size_t held = end_ - begin_;
    std::size_t at = carried_room; // where the block goes
    if (held <= carried_room) {
      std::memmove(buffer_.data() + carried_room - held, buffer_.data() + begin_, held);
      begin_ = carried_room - held;
    } else {
      // More is held than the room takes: the block joins it here.
      std::memmove(buffer_.data(), buffer_.data() + begin_, held);
      begin_ = 0;
      at = held;
      if (buffer_.size() < held + block_bytes) {
        buffer_.resize(std::max(2 * buffer_.size(), held + block_bytes));
      }
    }
    end_ = block_begin_ = block_end_ = at;
    const BlockRead read =
        read_block(fd_, file_offset_, buffer_.data() + at, slice_, slices_, block_feeds_);
    // What was read before a failure comes first; the failure at the next block.
    failure_due_ = read.failed;
    if (!brought_bytes(read.bytes > 0 ? static_cast<ssize_t>(read.bytes)
                                      : (read.failed ? ssize_t{-1} : ssize_t{0}))) {
      return;
    }
    file_offset_ += read.bytes;
    end_ = block_end_ = at + read.bytes;
  }

  static constexpr std::size_t first_block = std::size_t{1} << 16;
  // Held lines are counted in stretches, the first chunk of them in one go.
  static constexpr std::size_t stretch = counted_stretch;
  static constexpr std::size_t first_chunk = std::size_t{256} << 10;
  // Below half a megabyte a thread, waking the others costs more than it saves.
  static constexpr std::size_t stretches_a_thread = 32;
  // A thread's slice of a block read on the team: about a core's
  // second-level cache (measured against 512 KB to 2 MB), and smaller
  // with more than four threads, down to a quarter of it.
  static constexpr std::size_t largest_slice = std::size_t{1} << 20;
  static constexpr std::size_t smallest_slice = std::size_t{256} << 10;
  static constexpr std::size_t largest_block = 4 * largest_slice;
  static constexpr std::size_t carried_room = std::size_t{256} << 10;
  static constexpr std::size_t block = std::size_t{1} << 20;
  int unit_;
  int fd_;
  const std::string &name_; // the unit's, for the progress line and a refusal
  std::uint64_t size_;      // zero when not a regular file
  std::uint64_t bytes_read_ = 0;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
  bool last_read_filled_ = false;
  // Read on the team in blocks of slices_ slices of slice_ bytes; no slices
  // when read on this thread.
  std::size_t slices_ = 0;
  std::size_t slice_ = 0;
  std::uint64_t file_offset_ = 0; // of the next block
  bool failure_due_ = false;      // the block before ended in a failure
  // The block the threads read last, from block_begin_ to block_end_ in the
  // buffer, and the line feeds of its stretches.
  std::size_t block_begin_ = 0;
  std::size_t block_end_ = 0;
  std::vector<std::size_t> block_feeds_;
  // A chunk of held text cut in pieces, and those still to count.
  struct Piece {
    std::size_t at; // after begin_
    std::size_t size;
    std::size_t feeds;
  };
  std::vector<Piece> pieces_;
  std::vector<std::size_t> uncounted_;
};

} // namespace

std::unique_ptr<LineSource> file_line_source(int unit, int fd, const std::string &name,
                                             std::uint64_t size) {
  return std::make_unique<FileLineSource>(unit, fd, name, size);
}

} // namespace ssi::detail
