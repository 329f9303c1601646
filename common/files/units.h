// Units: small fixed numbers naming the terminal (5 in, 6 out), standard
// error (0) and files opened by name. A unit that no open has connected is
// connected at first use to fort.N in the working directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/source_position.h"
#include "base/stop.h"
#include "line_sources.h"
#include "output_buffer.h"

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

OutBuffer &output_of(int unit);
LineSource &input_of(int unit);

// While it lives, the statements of this thread on `unit` write into
// `buffer` (or read from `source`) instead of the unit; given neither, they
// reach the unit itself. The redirection in force before it comes back after it.
class UnitRedirection {
public:
  UnitRedirection(int unit, OutBuffer &buffer);
  UnitRedirection(int unit, LineSource &source);
  explicit UnitRedirection(int unit);
  UnitRedirection(const UnitRedirection &) = delete;
  UnitRedirection &operator=(const UnitRedirection &) = delete;
  ~UnitRedirection();

private:
  int previous_unit_;
  OutBuffer *previous_output_;
  LineSource *previous_input_;
};

} // namespace detail
} // namespace ssi
