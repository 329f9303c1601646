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
#include <exception>
#include <string>
#include <string_view>

#include "stop.h"

namespace ssi {

// The name that starts each located line; each program's main sets it.
void set_program_name(std::string_view name);

// A line of an input file: the file's name and the line's number from 1.
struct InputLine {
  std::string file;
  std::size_t number = 0;
};

// The line last read on a unit (number 0 when none has been read).
InputLine last_line_read(int unit);

// Writes the located line on standard error; a line of no file (a record
// that the program made rather than read) has none.
void write_located_error(const InputLine &line, std::string_view what);

// "<expected>, trouve '<word>'", the word without its trailing blanks.
std::string expected_found(std::string_view expected, std::string_view word);

// Runs a stop (a call that writes the refusal's messages and ends the run)
// and adds the located line after those messages.
template <class StopCall>
[[noreturn]] void stop_at_line(const InputLine &line, std::string_view what, StopCall &&stop) {
  try {
    stop();
  } catch (const Stop &) {
    write_located_error(line, what);
    throw;
  }
  std::terminate(); // a stop call always ends the run
}

} // namespace ssi
