#include "units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <optional>
#include <vector>

#include "background_writer.h"
#include "block_reader.h"
#include "check.h"
#include "diagnostic.h"
#include "line_feeds.h"
#include "notice.h"
#include "pending_files.h"
#include "progress.h"
#include "stop.h"
#include "thread_count.h"

namespace ssi {
namespace detail {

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

namespace {
thread_local int redirected_unit = -1;
thread_local OutBuffer *redirected_output = nullptr;
thread_local LineSource *redirected_input = nullptr;
} // namespace

UnitRedirection::UnitRedirection(int unit, OutBuffer &buffer) {
  redirected_unit = unit;
  redirected_output = &buffer;
}

UnitRedirection::UnitRedirection(int unit, LineSource &source) {
  redirected_unit = unit;
  redirected_input = &source;
}

UnitRedirection::~UnitRedirection() {
  redirected_unit = -1;
  redirected_output = nullptr;
  redirected_input = nullptr;
}

} // namespace detail

namespace {

class FileLineSource final : public detail::LineSource {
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
        for_each_share(uncounted_.size(), stretches_a_thread,
                       [&](std::size_t first, std::size_t last) {
                         for (std::size_t k = first; k < last; ++k) {
                           Piece &piece = pieces_[uncounted_[k]];
                           piece.feeds = detail::count_line_feeds(text + piece.at, piece.size);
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
    line = detail::without_carriage_return(
        std::string_view(start, static_cast<std::size_t>(found - start)));
    begin_ += static_cast<std::size_t>(found - start) + 1;
    ++lines_read_;
    return true;
  }

  // The line that next_line() did not find whole in the buffer.
  [[gnu::noinline]] bool next_line_read_on(std::string_view &line) {
    for (;;) {
      if (end_ - begin_ > detail::longest_input_line && !longest_line_before_its_end()) {
        refuse_long_line();
      }
      if (at_end_) {
        if (begin_ < end_) {
          line = detail::without_carriage_return(
              std::string_view(buffer_.data() + begin_, end_ - begin_));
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
    return end_ - begin_ == detail::longest_input_line + 1 && buffer_[end_ - 1] == '\r';
  }

  [[noreturn]] void refuse_long_line() const {
    const std::string found = "ligne de plus de " + std::to_string(detail::longest_input_line) +
                              " caracteres, sans fin de ligne";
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
    detail::note_input(name_, bytes_read_, size_);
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
    const detail::BlockRead read =
        detail::read_block(fd_, file_offset_, buffer_.data() + at, slice_, slices_, block_feeds_);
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
  static constexpr std::size_t stretch = detail::counted_stretch;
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

struct Unit {
  int number = 0;
  std::string name; // the file; empty for the process's own streams
  int fd = -1;
  bool own_fd = false;
  bool reading = false;
  bool writing = false;
  bool truncate_pending = false;
  bool write_failed = false; // reported once; later output is dropped
  std::uint64_t bytes_written = 0;
  detail::PendingFile *pending = nullptr; // the temporary written, for staged writing
  // For a file written beside the formatting: its stream on the writer
  // thread and what its buffer hands the blocks to.
  std::unique_ptr<detail::BackgroundWriter::Stream> stream;
  std::unique_ptr<detail::BlockQueue> blocks;
  std::unique_ptr<detail::OutBuffer> out;
  std::unique_ptr<FileLineSource> in;
  // Where the code that writes the unit's last lines out stands: the
  // close's caller while it closes, the units' own code otherwise (a block
  // full in the middle of a statement).
  SourcePosition writing_out_at = SourcePosition::current();
};

FileWatcher file_watcher;

[[noreturn]] void write_failed(Unit &unit, int error_number) {
  unit.write_failed = true;
  file_diagnostic("erreur d'ecriture", unit.number, unit.name, error_number, unit.writing_out_at);
}

void write_all(Unit &unit, const char *data, std::size_t size) {
  if (unit.write_failed) {
    return;
  }
  if (unit.pending != nullptr) {
    unit.pending->written = true;
  }
  // The process's own streams may share the terminal with the progress line.
  if (!unit.own_fd) {
    detail::clear_progress_line();
  }
  const std::size_t block_size = size;
  if (unit.truncate_pending) {
    unit.truncate_pending = false;
    if (::ftruncate(unit.fd, 0) != 0) {
      write_failed(unit, errno);
    }
  }
  while (size > 0) {
    const ssize_t done = ::write(unit.fd, data, size);
    if (done < 0 && errno == EINTR) {
      continue;
    }
    if (done <= 0) {
      // Standard error that cannot be written is not worth another message.
      if (unit.number == unit_stderr) {
        return;
      }
      // A regular file that takes nothing more is full.
      write_failed(unit, done < 0 ? errno : ENOSPC);
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  if (unit.own_fd) {
    unit.bytes_written += block_size;
    detail::note_output(unit.name, unit.bytes_written);
  }
}

void write_beside_the_formatting(Unit &unit);

void unit_sink(void *context, const char *data, std::size_t size) {
  Unit &unit = *static_cast<Unit *>(context);
  write_all(unit, data, size);
  // A file of ours that has filled a whole block is written on beside the
  // formatting when there is a second thread to do it; a small file, and
  // the process's streams, are written as they come.
  if (unit.own_fd && size >= detail::OutBuffer::block && !unit.stream && thread_count() > 1) {
    write_beside_the_formatting(unit);
  }
}

detail::BackgroundWriter &background_writer() {
  static detail::BackgroundWriter writer;
  return writer;
}

// The blocks of a file written beside the formatting. A block that could
// not be written is reported at the next hand-over or at the close, once;
// what the unit writes after that is dropped, as when writing directly.
class UnitBlocks final : public detail::BlockQueue {
public:
  explicit UnitBlocks(Unit &unit) : unit_(unit) {}
  char *spare(std::size_t &capacity) override { return background_writer().spare(capacity); }
  void hand_over(char *block, std::size_t capacity, std::size_t size) override {
    detail::BackgroundWriter &writer = background_writer();
    if (unit_.write_failed) {
      writer.give_back(block, capacity);
      return;
    }
    if (writer.failed(*unit_.stream)) {
      writer.give_back(block, capacity);
      write_failed(unit_, writer.error_number(*unit_.stream));
    }
    if (unit_.pending != nullptr) {
      unit_.pending->written = true;
    }
    writer.hand_over(*unit_.stream, block, capacity, size);
    unit_.bytes_written += size;
    detail::note_output(unit_.name, unit_.bytes_written);
  }

private:
  Unit &unit_;
};

void write_beside_the_formatting(Unit &unit) {
  unit.stream = std::make_unique<detail::BackgroundWriter::Stream>(unit.fd);
  unit.blocks = std::make_unique<UnitBlocks>(unit);
  unit.out->send_blocks_to(unit.blocks.get());
}

// Waits for the blocks of a unit written beside the formatting; a failure
// not reported yet is reported now.
void finish_blocks(Unit &unit) {
  if (unit.stream && !background_writer().finish(*unit.stream) && !unit.write_failed) {
    write_failed(unit, background_writer().error_number(*unit.stream));
  }
}

class UnitTable {
public:
  UnitTable() {
    // The writer thread outlives the units, whose close waits for it.
    background_writer();
    connect_streams();
  }
  ~UnitTable() {
    try {
      close_all();
    } catch (...) {
    }
  }

  Unit *find(int number) {
    if (number >= 0 && number < fast_size) {
      return fast_[number];
    }
    const auto it = units_.find(number);
    return it == units_.end() ? nullptr : &it->second;
  }

  Unit &get(int number) {
    if (Unit *unit = find(number)) {
      return *unit;
    }
    Unit &unit = units_[number];
    unit.number = number;
    unit.name = "fort." + std::to_string(number);
    remember(unit);
    return unit;
  }

  void close(int number, SourcePosition where = SourcePosition::current()) {
    const auto it = units_.find(number);
    if (it == units_.end()) {
      return;
    }
    Unit &unit = it->second;
    unit.writing_out_at = where;
    // The unit is released even when its last lines cannot be written.
    std::optional<Stop> failure;
    try {
      if (unit.out) {
        unit.out->flush();
      }
    } catch (const Stop &stop) {
      failure = stop;
    }
    try {
      finish_blocks(unit);
    } catch (const Stop &stop) {
      if (!failure) {
        failure = stop;
      }
    }
    if (unit.pending != nullptr && file_watcher.staged_file_closed != nullptr) {
      file_watcher.staged_file_closed(file_watcher.context, unit.pending->name,
                                      unit.pending->written && !failure);
    }
    unit.in.reset(); // its reader is done with the file before it closes
    if (unit.own_fd && unit.fd >= 0) {
      ::close(unit.fd);
    }
    if (number >= 0 && number < fast_size) {
      fast_[number] = nullptr;
    }
    units_.erase(it);
    if (failure) {
      throw *failure;
    }
  }

  // Closes every unit; the first failure is raised once all are closed.
  void close_all() {
    std::optional<Stop> failure;
    try {
      flush_all();
    } catch (const Stop &stop) {
      failure = stop;
    }
    std::vector<int> numbers;
    for (auto &[number, unit] : units_) {
      numbers.push_back(number);
    }
    for (int number : numbers) {
      try {
        close(number);
      } catch (const Stop &stop) {
        if (!failure) {
          failure = stop;
        }
      }
    }
    if (failure) {
      throw *failure;
    }
  }

  void flush_all() {
    // Standard output first, so that it stays ahead of what follows on standard error.
    if (Unit *out = find(unit_stdout); out != nullptr && out->out) {
      out->out->flush();
    }
    for (auto &[number, unit] : units_) {
      if (unit.out) {
        unit.out->flush();
      }
    }
    for (auto &[number, unit] : units_) {
      finish_blocks(unit);
    }
  }

  // A new pending file for the unit, written under a temporary name; none
  // where the file is to be written directly. A file whose folder cannot
  // take its temporary is written in place all the same, as before, but
  // not silently: a stop would leave it partly written.
  detail::PendingFile *stage(Unit &unit) {
    detail::PendingFile &file = pending_.emplace_back();
    file.unit = unit.number;
    file.name = unit.name;
    const std::optional<int> fd = detail::create_temporary(file);
    if (!fd) {
      if (file.no_temporary_reason != 0) {
        tell({.file = unit.name,
              .what = "pas de fichier temporaire possible dans son dossier, ecrit directement : "
                      "un arret le laissera partiellement ecrit",
              .system_error = file.no_temporary_reason});
      }
      pending_.pop_back();
      return nullptr;
    }
    unit.fd = *fd;
    return &file;
  }

  // The files reach their names together or not at all: a failure puts the
  // earlier files back and discards the set.
  void commit_pending() {
    close_pending_units(true);
    std::vector<const detail::PendingFile *> files;
    for (const detail::PendingFile &file : pending_) {
      files.push_back(&file);
    }
    const std::optional<detail::PlacingFailure> failure = detail::put_set_in_place(files);
    if (!failure) {
      pending_.clear();
      return;
    }
    // The journal's failure is told with the first file of the set.
    const bool of_a_file = failure->index < files.size();
    const detail::PendingFile &file = *files[of_a_file ? failure->index : 0];
    const int unit = file.unit;
    const std::string name = of_a_file ? file.name : failure->file;
    pending_.clear();
    file_diagnostic("erreur d'ecriture", unit, name, failure->error_number);
  }

  std::vector<StagedFile> staged() const {
    std::vector<StagedFile> files;
    for (const detail::PendingFile &file : pending_) {
      struct stat status {};
      const bool found = ::stat(file.temporary.c_str(), &status) == 0;
      files.push_back({file.name, found ? static_cast<std::uint64_t>(status.st_size) : 0});
    }
    return files;
  }

  void discard_pending() {
    close_pending_units(false);
    for (const detail::PendingFile &file : pending_) {
      detail::remove_temporary(file);
    }
    pending_.clear();
  }

  void connect_streams() {
    connect_stream(unit_stderr, 2, "standard error");
    connect_stream(unit_stdin, 0, "standard input");
    connect_stream(unit_stdout, 1, "standard output");
  }

private:
  void connect_stream(int number, int fd, const char *name) {
    Unit &unit = units_[number];
    unit.number = number;
    unit.name = name;
    unit.fd = fd;
    unit.own_fd = false;
    remember(unit);
  }

  void remember(Unit &unit) {
    if (unit.number >= 0 && unit.number < fast_size) {
      fast_[unit.number] = &unit;
    }
  }

  // Closes the units still writing a pending file; what they hold is
  // written out only when the file is to be kept.
  void close_pending_units(bool write_out) {
    std::vector<int> numbers;
    for (auto &[number, unit] : units_) {
      if (unit.pending != nullptr) {
        numbers.push_back(number);
      }
    }
    for (int number : numbers) {
      if (!write_out) {
        units_.at(number).out.reset();
      }
      close(number);
    }
  }

  // Units 0 to 99, the ones the programs use, are found without a search.
  static constexpr int fast_size = 100;
  std::array<Unit *, fast_size> fast_{};
  std::map<int, Unit> units_;
  std::list<detail::PendingFile> pending_; // in the order of opening
};

[[gnu::noinline]] UnitTable &table_made_once() {
  static UnitTable units;
  return units;
}

// Every statement looks its unit up here: the table's making is kept out of
// line, so that finding it costs a test and a load.
UnitTable &table() {
  static UnitTable &units = table_made_once();
  return units;
}

std::string trimmed_name(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && name[n - 1] == ' ') {
    --n;
  }
  return std::string(name.substr(0, n));
}

// A unit connected at its first use names this place; one opened by name,
// the open's.
void connect_for_writing(Unit &unit, bool staged = false,
                         SourcePosition where = SourcePosition::current()) {
  if (unit.fd < 0 && staged) {
    unit.pending = table().stage(unit);
    unit.own_fd = unit.pending != nullptr;
    if (unit.pending != nullptr && file_watcher.staged_file_opened != nullptr) {
      file_watcher.staged_file_opened(file_watcher.context, unit.pending->name,
                                      unit.pending->temporary, unit.fd);
    }
  }
  if (unit.fd < 0) {
    unit.fd = ::open(unit.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (unit.fd < 0) {
      file_diagnostic("impossible de creer le fichier", unit.number, unit.name, errno, where);
    }
    unit.own_fd = true;
    // Only a regular file has contents to replace; a device or a pipe is
    // written as it is.
    struct stat status {};
    unit.truncate_pending = ::fstat(unit.fd, &status) == 0 && S_ISREG(status.st_mode);
  }
  unit.writing = true;
  const std::size_t flush_at = unit.number == unit_stderr ? 0 : detail::OutBuffer::block;
  unit.out = std::make_unique<detail::OutBuffer>(&unit_sink, &unit, flush_at);
}

void connect_for_reading(Unit &unit, SourcePosition where = SourcePosition::current()) {
  if (unit.fd < 0) {
    unit.fd = ::open(unit.name.c_str(), O_RDONLY | O_CLOEXEC);
    if (unit.fd < 0 && errno != ENOENT) {
      file_diagnostic("impossible de lire le fichier", unit.number, unit.name, errno, where);
    }
    unit.own_fd = unit.fd >= 0;
  }
  unit.reading = true;
  struct stat status {};
  const bool regular = unit.fd >= 0 && ::fstat(unit.fd, &status) == 0 && S_ISREG(status.st_mode);
  const auto size = regular ? static_cast<std::uint64_t>(status.st_size) : std::uint64_t{0};
  unit.in = std::make_unique<FileLineSource>(unit.number, unit.fd, unit.name, size);
}

} // namespace

void open_unit(int number, std::string_view file_name, OpenFor purpose, SourcePosition where) {
  UnitTable &units = table();
  units.close(number);
  Unit &unit = units.get(number);
  unit.name = trimmed_name(file_name);
  if (purpose != OpenFor::reading) {
    connect_for_writing(unit, purpose == OpenFor::staged_writing, where);
  } else {
    connect_for_reading(unit, where);
    if (unit.fd >= 0 && file_watcher.opened_for_reading != nullptr) {
      file_watcher.opened_for_reading(file_watcher.context, unit.name, unit.fd);
    }
  }
}

void watch_files(const FileWatcher &watcher) { file_watcher = watcher; }

void write_staged_text(int unit, std::string_view file_name, std::string_view text,
                       SourcePosition where) {
  open_unit(unit, file_name, OpenFor::staged_writing, where);
  detail::output_of(unit).append_records(text);
  close_unit(unit, where);
}

void close_unit(int number, SourcePosition where) {
  UnitTable &units = table();
  units.close(number, where);
  if (number == unit_stderr || number == unit_stdin || number == unit_stdout) {
    units.connect_streams();
  }
}

void commit_pending_files() { table().commit_pending(); }

std::vector<StagedFile> staged_files() { return table().staged(); }

void discard_pending_files() { table().discard_pending(); }

void flush_units() { table().flush_all(); }

void reset_units() {
  UnitTable &units = table();
  units.discard_pending();
  // The streams are back before a failure rises, for the run to write it.
  std::optional<Stop> failure;
  try {
    units.close_all();
  } catch (const Stop &stop) {
    failure = stop;
  }
  units.connect_streams();
  if (failure) {
    throw *failure;
  }
}

std::string unit_file_name(int number) {
  Unit *unit = table().find(number);
  return unit != nullptr ? unit->name : "fort." + std::to_string(number);
}

std::size_t unit_line_number(int number) {
  Unit *unit = table().find(number);
  return unit != nullptr && unit->in ? unit->in->lines_read() : 0;
}

InputLine last_line_read(int number) { return {unit_file_name(number), unit_line_number(number)}; }

bool is_standard_stream_unit(int number) {
  return number == unit_stderr || number == unit_stdin || number == unit_stdout;
}

namespace detail {

OutBuffer &output_of(int number) {
  if (redirected_output != nullptr && number == redirected_unit) {
    return *redirected_output;
  }
  Unit &unit = table().get(number);
  if (!unit.writing) {
    SSI_CHECK(!unit.reading, "a unit opened for reading is written");
    connect_for_writing(unit);
  }
  if (number == unit_stderr) {
    if (Unit *out = table().find(unit_stdout); out != nullptr && out->out) {
      out->out->flush();
    }
  }
  return *unit.out;
}

LineSource &input_of(int number) {
  if (redirected_input != nullptr && number == redirected_unit) {
    return *redirected_input;
  }
  // A file already read from, the common case, is found without more ado.
  if (Unit *unit = table().find(number); unit != nullptr && unit->reading && number != unit_stdin)
      [[likely]] {
    return *unit->in;
  }
  Unit &unit = table().get(number);
  if (!unit.reading) {
    SSI_CHECK(!unit.writing, "a unit opened for writing is read");
    connect_for_reading(unit);
  }
  if (number == unit_stdin) {
    // A prompt is on the terminal before its answer is read.
    if (Unit *out = table().find(unit_stdout); out != nullptr && out->out) {
      out->out->flush();
    }
  }
  return *unit.in;
}

} // namespace detail
} // namespace ssi
