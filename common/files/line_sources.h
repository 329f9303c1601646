// Sources of input lines: the interface the statements read through, and
// the in-memory sources (held lines, a single record); a file's source is
// in file_line_source.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ssi::detail {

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

} // namespace ssi::detail
