// How a run ends. A stop unwinds to main as a Stop carrying the exit status;
// main (through run_program) flushes and closes every unit and returns it.
#pragma once

#include <functional>
#include <string>

namespace ssi {

enum ExitStatus : int {
  exit_normal = 0,
  exit_refused = 1,    // refused input or a fatal stop
  exit_input_error = 2 // unreadable or short input file (run-time diagnostic)
};

struct Stop {
  int status;
};

// Ends the run with the given status; nothing is written.
[[noreturn]] void stop_run(int status);

// How a program's body ends when it returns: with a plain stop, like every
// other stop, or by simply exiting.
enum class NormalEnd { stop, exit };

// Runs a program body: a Stop or a normal return ends it. The progress line
// is enabled for the body and erased when it ends. Every unit is flushed and
// closed. At a stop (and at a normal end that is a stop), if a
// floating-point exception flag is raised, a note naming the flags goes to
// standard error. Returns the exit status.
int run_program(const std::function<void()> &body, NormalEnd normal_end = NormalEnd::stop);

// The floating-point exception note (empty when no flag is raised).
std::string floating_point_note();

} // namespace ssi
