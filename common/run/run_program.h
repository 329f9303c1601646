// The run: a program's body, the stop that ends it early, and every message
// that stop carries, written here and nowhere below.
#pragma once

#include <functional>
#include <string>

#include "base/stop.h"

namespace ssi {

// How a program's body ends when it returns: with a plain stop, like every
// other stop, or by simply exiting.
enum class NormalEnd { stop, exit };

// A quiet run writes no trace, and no floating-point note at its normal end.
enum class Verbosity { normal, quiet };

// Runs a program body: a Stop or a normal return ends it. The progress line
// is enabled for the body and erased when it ends. A stop's messages are
// written. Every unit is flushed and closed. At a stop (and at a normal end
// that is a stop), if a floating-point exception flag is raised, a note
// naming the flags goes to standard error. Returns the exit status.
int run_program(const std::function<void()> &body, NormalEnd normal_end = NormalEnd::stop,
                Verbosity verbosity = Verbosity::normal);

// Writes what a stop carries, in its order (the run does it; tests that
// catch a stop themselves do it too).
void write_stop_messages(const Stop &stop);

// The floating-point exception note (empty when no flag is raised).
std::string floating_point_note();

} // namespace ssi
