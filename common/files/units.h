// Units: small fixed numbers naming the terminal (5 in, 6 out), standard
// error (0) and files opened by name. A unit that no open has connected is
// connected at first use to fort.N in the working directory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "source_position.h"
#include "stop.h"

namespace ssi {

enum class OpenFor {
  reading, // a missing file reads as an empty one and is not created
  writing, // a missing file is created empty; the first write replaces the contents
  // As writing, seen from outside once commit_pending_files() has run: until
  // then the records go to a temporary beside the file, and a run that stops
  // leaves the file as it was. A device, a pipe or a folder is opened as for
  // writing.
  staged_writing,
};

constexpr int unit_stderr = 0;
constexpr int unit_stdin = 5;
constexpr int unit_stdout = 6;

// Connects the unit to the named file (trailing blanks of the name are not
// part of it). A unit already connected is closed first. A file that cannot
// be created ends the run with the run-time diagnostic.
// A file that cannot be opened names the caller's place in the code.
void open_unit(int unit, std::string_view file_name, OpenFor purpose,
               SourcePosition where = SourcePosition::current());
// A file whose last lines cannot be written names the caller's place.
void close_unit(int unit, SourcePosition where = SourcePosition::current());
// Writes `text` (whole lines, each ended by its line feed) as the file's
// contents, staged like the run's other outputs, through the unit; a failure
// names the caller's place.
void write_staged_text(int unit, std::string_view file_name, std::string_view text,
                       SourcePosition where = SourcePosition::current());
// Puts every file opened for staged writing since the last commit in place,
// one after the other in the order of their opening, closing the units still
// connected to them. A file never written leaves an existing file as it was
// and is created empty where none was. A file that cannot be put in place
// ends the run with the run-time diagnostic; the files put in place before
// it stay, and the others are left to discard_pending_files().
void commit_pending_files();
// The files opened for staged writing since the last commit and closed, in
// the order of their opening, each with its size: what the next commit puts
// in place (a file still open counts what has reached its temporary).
struct StagedFile {
  std::string name;
  std::uint64_t size = 0;
};
std::vector<StagedFile> staged_files();
// What the page of a run hears of its files: a file opened for reading by
// name, with its descriptor; a staged file when its temporary is created
// (named, since the descriptor is open for writing only) and when its unit
// closes, written (some record reached it, all of them are in it) or not
// (the file then keeps its former contents). A descriptor may be
// duplicated, not moved. None is set when no page is asked for.
struct FileWatcher {
  void (*opened_for_reading)(void *context, const std::string &name, int descriptor) = nullptr;
  void (*staged_file_opened)(void *context, const std::string &name, const std::string &temporary,
                             int descriptor) = nullptr;
  void (*staged_file_closed)(void *context, const std::string &name, bool written) = nullptr;
  void *context = nullptr;
};
// Sets the watcher; an empty one (the default) ends the watch.
void watch_files(const FileWatcher &watcher);
// Removes the temporaries of every file opened for staged writing and not
// yet committed, closing their units unwritten: their targets stay as they
// were. Every stop does it.
void discard_pending_files();
// Writes out everything buffered on every unit.
void flush_units();
// Discards the pending files, closes every unit and reconnects 0, 5 and 6
// to the process's streams.
void reset_units();
// The file behind a unit, as the diagnostic names it.
std::string unit_file_name(int unit);
// The number (from 1) of the record last read on a unit: the count of
// records read since it was opened; 0 before any.
std::size_t unit_line_number(int unit);
// The line last read on a unit (number 0 when none has been read).
InputLine last_line_read(int unit);
// Units 0, 5 and 6: the process's standard streams (or what a test connects
// in their place), as against the files opened by name or by the fort.N rule.
bool is_standard_stream_unit(int unit);

namespace detail {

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

// The end of a line: its line feed, and one carriage return just before it
// or at the very end of a file, so that a file from a system that ends its
// lines with both reads as the same file with line feeds alone. A carriage
// return anywhere else is a character of the line.
inline std::string_view without_carriage_return(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// The longest line an input file may hold, line end excluded: a longer one
// (a file with no line feeds, a device with no end) is refused as soon as
// it passes this length, so that memory stays bounded.
constexpr std::size_t longest_input_line = std::size_t{16} << 20;

// Input lines of one source, read in large blocks; a line is handed out
// without its line end and stays valid until the next call.
class LineSource {
public:
  virtual ~LineSource() = default;
  // False at the end of the input; an unreadable file gives false with failed() set.
  virtual bool next_line(std::string_view &line) = 0;
  virtual bool failed() const { return false; }
  // The count of lines handed out so far.
  std::size_t lines_read() const { return lines_read_; }

  // A place in held lines: `offset` bytes in, after `lines` line feeds.
  struct LineMark {
    std::size_t offset;
    std::size_t lines;
  };

  // For readers that parse many lines beside each other. hold_lines keeps
  // in memory the next `lines` lines that end with a line feed, or as many
  // of them as about `bytes` bytes hold, or as many as there are, and
  // returns their text (line feeds included) and count, with marks of the
  // line feeds counted (the first at the start, then at most 16 KB apart);
  // the text stays valid until the next call on the source. consume() then
  // takes `bytes` bytes and `lines` lines of it as read. A source that
  // cannot hold lines returns no text.
  virtual std::string_view hold_lines(std::size_t lines, std::size_t bytes, std::size_t &held,
                                      std::vector<LineMark> &marks) {
    (void)lines;
    (void)bytes;
    held = 0;
    marks.clear();
    return {};
  }
  virtual void consume(std::size_t bytes, std::size_t lines) {
    (void)bytes;
    (void)lines;
  }
  // The size of the file read; 0 when it is not known (not a regular file).
  virtual std::uint64_t file_size() const { return 0; }

protected:
  std::size_t lines_read_ = 0;
};

// Whole lines held in memory, each ending with a line feed.
class HeldLineSource final : public LineSource {
public:
  explicit HeldLineSource(std::string_view text) : text_(text) {}
  bool next_line(std::string_view &line) override {
    if (at_ >= text_.size()) {
      return false;
    }
    const char *const start = text_.data() + at_;
    const auto *stop = static_cast<const char *>(std::memchr(start, '\n', text_.size() - at_));
    if (stop == nullptr) {
      return false;
    }
    const auto length = static_cast<std::size_t>(stop - start);
    line = without_carriage_return(std::string_view(start, length));
    at_ += length + 1;
    ++lines_read_;
    return true;
  }
  // Where the next line begins.
  std::size_t offset() const { return at_; }

private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A single in-memory record.
class StringLineSource final : public LineSource {
public:
  explicit StringLineSource(std::string_view text) : text_(text) {}
  bool next_line(std::string_view &line) override {
    if (done_) {
      return false;
    }
    done_ = true;
    line = text_;
    ++lines_read_;
    return true;
  }

private:
  std::string_view text_;
  bool done_ = false;
};

OutBuffer &output_of(int unit);
LineSource &input_of(int unit);

// While it lives, the statements of this thread on `unit` write into
// `buffer` (or read from `source`) instead of the unit.
class UnitRedirection {
public:
  UnitRedirection(int unit, OutBuffer &buffer);
  UnitRedirection(int unit, LineSource &source);
  UnitRedirection(const UnitRedirection &) = delete;
  UnitRedirection &operator=(const UnitRedirection &) = delete;
  ~UnitRedirection();
};

} // namespace detail
} // namespace ssi
