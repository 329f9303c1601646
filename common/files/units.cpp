/*
 * Connects numbered units to files or to the process's streams, and hands each statement the
 * buffer or line source behind its number. The state of a unit lives in the shared table:
 * open_unit fills an entry at once, while output_of and input_of look one up and connect it at its
 * first use. A connected unit goes one way, reading or writing, until it is closed. Staged files
 * stay pending in the table until a commit or a discard settles them. A redirection, kept per
 * thread, is consulted before the table.
 */
#include "units.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "base/check.h"
#include "base/diagnostic.h"
#include "base/fixed_string.h"
#include "base/stop.h"
#include "compressed_input.h"
#include "file_line_source.h"
#include "link_rule.h"
#include "unit_table.h"

namespace ssi {
namespace detail {

namespace {
// The innermost redirection of this thread. Both pointers null means that statements reach the
// unit itself, whatever number stands here.
thread_local int redirected_unit = -1;
thread_local OutBuffer *redirected_output = nullptr;
thread_local LineSource *redirected_input = nullptr;
} // namespace

// The outer redirection is saved before it is overwritten, and both pointers are cleared: a
// redirection to a buffer therefore hides an outer source too. The other two constructors delegate
// here first, then set their one pointer.
UnitRedirection::UnitRedirection(int unit)
    : previous_unit_(redirected_unit), previous_output_(redirected_output),
      previous_input_(redirected_input) {
  redirected_unit = unit;
  redirected_output = nullptr;
  redirected_input = nullptr;
}

UnitRedirection::UnitRedirection(int unit, OutBuffer &buffer) : UnitRedirection(unit) {
  redirected_output = &buffer;
}

UnitRedirection::UnitRedirection(int unit, LineSource &source) : UnitRedirection(unit) {
  redirected_input = &source;
}

// Puts back what the constructor saved, so nested redirections must end in the reverse order of
// their making.
UnitRedirection::~UnitRedirection() {
  redirected_unit = previous_unit_;
  redirected_output = previous_output_;
  redirected_input = previous_input_;
}

namespace {

// A unit connected at its first use names this place; one opened by name,
// the open's.
void connect_for_writing(Unit &unit, bool staged = false,
                         SourcePosition where = SourcePosition::current()) {
  // When stage() gives no pending file and the descriptor is still negative, control falls through
  // to the direct open below.
  if (unit.fd < 0 && staged) {
    unit.pending = table().stage(unit, where);
    unit.own_fd = unit.pending != nullptr;
    if (unit.pending != nullptr && file_watcher.staged_file_opened != nullptr) {
      file_watcher.staged_file_opened(file_watcher.context, unit.pending->name,
                                      unit.pending->temporary, unit.fd);
    }
  }
  if (unit.fd < 0) {
    // Written directly: the same rule for links in folders others may write.
    refuse_if_refused(follow_for_writing(unit.name), unit.name);
    // Opened without O_TRUNC, so the old contents survive the open itself; truncate_pending
    // records that they are still to be replaced.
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
  const std::size_t flush_at = unit.number == unit_stderr ? 0 : OutBuffer::block;
  unit.out = std::make_unique<OutBuffer>(&unit_sink, &unit, flush_at);
}

void connect_for_reading(Unit &unit, SourcePosition where = SourcePosition::current()) {
  if (unit.fd < 0) {
    unit.fd = ::open(unit.name.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is no failure: the descriptor stays negative, own_fd stays false, and the
    // source is built with size 0.
    if (unit.fd < 0 && errno != ENOENT) {
      file_diagnostic("impossible de lire le fichier", unit.number, unit.name, errno, where);
    }
    unit.own_fd = unit.fd >= 0;
  }
  unit.reading = true;
  struct stat status {};
  const bool regular = unit.fd >= 0 && ::fstat(unit.fd, &status) == 0 && S_ISREG(status.st_mode);
  // Only a regular file that the unit opened itself is checked for compression; a descriptor it
  // was given is not.
  if (regular && unit.own_fd) {
    refuse_compressed_input(unit.fd, unit.name, DecompressedStream::will_not_do);
  }
  // A pipe, a terminal or a missing file has no size to announce and passes 0.
  const auto size = regular ? static_cast<std::uint64_t>(status.st_size) : std::uint64_t{0};
  unit.in = file_line_source(unit.number, unit.fd, unit.name, size);
}

} // namespace
} // namespace detail

void open_unit(int number, std::string_view file_name, OpenFor purpose, SourcePosition where) {
  detail::UnitTable &units = detail::table();
  // The former connection is closed before the entry is fetched and renamed, so the old file is
  // finished under its own name.
  units.close(number);
  detail::Unit &unit = units.get(number);
  unit.name = std::string(trim_right(file_name));
  if (purpose != OpenFor::reading) {
    detail::connect_for_writing(unit, purpose == OpenFor::staged_writing, where);
  } else {
    detail::connect_for_reading(unit, where);
    // A missing file has no descriptor to pass on, so the watcher does not hear of it.
    if (unit.fd >= 0 && detail::file_watcher.opened_for_reading != nullptr) {
      detail::file_watcher.opened_for_reading(detail::file_watcher.context, unit.name, unit.fd);
    }
  }
}

void watch_files(const FileWatcher &watcher) { detail::file_watcher = watcher; }

void write_staged_text(int unit, std::string_view file_name, std::string_view text,
                       SourcePosition where) {
  open_unit(unit, file_name, OpenFor::staged_writing, where);
  detail::output_of(unit).append_records(text);
  close_unit(unit, where);
}

void close_unit(int number, SourcePosition where) {
  detail::UnitTable &units = detail::table();
  units.close(number, where);
  // A standard unit that was opened on a file goes back to its stream: after open_unit(6, ...) and
  // close_unit(6), unit 6 writes to standard output again.
  if (number == unit_stderr || number == unit_stdin || number == unit_stdout) {
    units.connect_streams();
  }
}

void commit_pending_files() { detail::table().commit_pending(); }

std::vector<StagedFile> staged_files() { return detail::table().staged(); }

void discard_pending_files() { detail::table().discard_pending(); }

void flush_units() { detail::table().flush_all(); }

void reset_units() {
  detail::UnitTable &units = detail::table();
  // Discarding comes first: close_all() would otherwise meet the staged units still open and
  // holding records meant to be dropped.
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

// A number without an entry gets the default name without creating one: 12 gives "fort.12".
std::string unit_file_name(int number) {
  detail::Unit *unit = detail::table().find(number);
  return unit != nullptr ? unit->name : "fort." + std::to_string(number);
}

std::size_t unit_line_number(int number) {
  detail::Unit *unit = detail::table().find(number);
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
  // Standard output is flushed first, so that an error message appears after the output that
  // preceded it. find() is used so that no entry is made for unit 6.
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
  if (detail::Unit *unit = detail::table().find(number);
      unit != nullptr && unit->reading && number != unit_stdin) [[likely]] {
    return *unit->in;
  }
  // Reached by a unit not yet connected for reading, and by standard input at every call, since
  // its prompt must be flushed each time.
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
