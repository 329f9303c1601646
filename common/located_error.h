// Errors that say where: a refusal caused by a line of an input file adds
// one line on standard error, after the messages the refusal writes,
//
//   gtmurve: exchange.txt:12: entier attendu, trouve 'X'
//
// the program's name, the file as the program opened it, the line number
// from 1, then what was expected and the word found, so that an editor can
// jump to the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "notice.h"
#include "stop.h"

namespace ssi {

// The name that starts each located line; each program's main sets it.
void set_program_name(std::string_view name);

// The line last read on a unit (number 0 when none has been read).
InputLine last_line_read(int unit);

// Writes the located line on standard error; a line of no file (a record
// that the program made rather than read) has none.
void write_located_error(const InputLine &line, std::string_view what);

// Writes a notice: its line, then the reason's line.
void write_notice(const Notice &notice);

// The reason the system gave for a failed open, create, write, rename or
// remove, on one line of standard error in the form of the located lines:
//
//   gtmurve: work/g.in: plus de place sur le peripherique
//
// in French for the common causes, in the system's own words otherwise.
void write_system_reason(std::string_view file, int error_number);

// A note about a file on one line of standard error, "gtmurve: FILE: what".
void write_file_note(std::string_view file, std::string_view what);

// The reason alone, as write_system_reason words it.
std::string system_reason(int error_number);

// The text with the control characters of an input shown as C writes them
// (\r, \t, \0, \xHH) and a backslash doubled, so that a located line
// never sends a terminal raw control bytes from a file.
std::string escape_control_characters(std::string_view text);

// "<expected>, trouve '<word>'", the word without its trailing blanks.
std::string expected_found(std::string_view expected, std::string_view word);

// Ends the run with the stop, caused by the line: its messages, then the
// located line naming it.
[[noreturn]] inline void stop_at_line(const InputLine &line, std::string_view what, Stop stop) {
  throw std::move(stop).at(line, what);
}

} // namespace ssi
