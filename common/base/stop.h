// How a run ends early: one value, thrown from where the run cannot go on
// and caught by the run alone, which writes what the value carries (in the
// order below) and returns its exit status. Nothing below the run writes a
// message of its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "notice.h"
#include "source_position.h"

namespace ssi {

enum ExitStatus : int {
  exit_normal = 0,
  exit_refused = 1,    // refused input or a fatal stop
  exit_input_error = 2 // unreadable or short input file (run-time diagnostic)
};

// A line of an input file: the file's name and the line's number from 1.
struct InputLine {
  std::string file;
  std::size_t number = 0;
};

// The run-time diagnostic: a statement that could not read, open or write,
// at its place in the code, with the unit, its file and, for a line of an
// input file, the line.
struct RunTimeDiagnostic {
  std::string what;
  int unit = -1; // none for an in-memory record
  std::string file;
  std::optional<std::size_t> line;
  SourcePosition where;
};

struct Stop {
  int status = exit_refused;
  // A free-format line on standard output.
  std::optional<std::string> listed_message{};
  // A message framed by two rows of 80 asterisks on standard error.
  std::optional<std::string> framed_message{};
  std::optional<RunTimeDiagnostic> diagnostic{};
  // The line of an input file that caused the stop, and what it should
  // have held: "PROG: FILE:LINE: what".
  std::optional<InputLine> located_line{};
  std::string located_what{};
  // The system's reason for a file that failed: "PROG: FILE: reason".
  std::optional<std::string> reason_file{};
  int system_error = 0;
  // A last line about a file, and its reason.
  std::optional<Notice> notice{};

  // The same stop, caused by a line of an input file.
  Stop at(InputLine line, std::string_view what) && {
    located_line = std::move(line);
    located_what = what;
    return std::move(*this);
  }
};

// The plain stops: a message as a free-format line on standard output, or
// framed on standard error; status 1.
inline Stop listed_stop(std::string_view message) {
  return Stop{.status = exit_refused, .listed_message = std::string(message)};
}
inline Stop framed_stop(std::string_view message) {
  return Stop{.status = exit_refused, .framed_message = std::string(message)};
}

// Ends the run with the given status; nothing is written.
[[noreturn]] inline void stop_run(int status) { throw Stop{status}; }

} // namespace ssi
