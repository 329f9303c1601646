// The lines a run writes on standard error about a file: the located line
// of a refusal, a notice, the system's reason for a failed file operation,
// each "PROG: FILE[:LINE]: what", with an input's control characters shown
// escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/notice.h"
#include "base/stop.h"

namespace ssi {

// The name that starts each located line; each program's main sets it.
void set_program_name(std::string_view name);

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

} // namespace ssi
