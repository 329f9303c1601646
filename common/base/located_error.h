// Refusals that say where: a stop caused by a line of an input file
// carries that line and what it should have held, and the run adds one line
// on standard error after the stop's messages,
//
//   gtmurve: exchange.txt:12: entier attendu, trouve 'X'
//
// the program's name, the file as the program opened it, the line number
// from 1, then what was expected and the word found, so that an editor can
// jump to the line.
#pragma once

#include <string>
#include <string_view>

#include "stop.h"

namespace ssi {

// "<expected>, trouve '<word>'", the word without its trailing blanks.
std::string expected_found(std::string_view expected, std::string_view word);

// Ends the run with the stop, caused by the line: its messages, then the
// located line naming it.
[[noreturn]] inline void stop_at_line(const InputLine &line, std::string_view what, Stop stop) {
  throw std::move(stop).at(line, what);
}

} // namespace ssi
