// Interruptions: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
// SIGVTALRM and SIGPROF end a run at any moment without
// leaving a temporary behind or an earlier file changed. They are blocked in
// every thread and taken by one thread of their own, which removes the
// temporaries under the lock that guards them (a commit under way is
// finished first), says so on one line of standard error and ends the
// process as the signal asks, so that the caller sees 128 plus its number.
// A signal ignored when the program started stays ignored; SIGPIPE keeps
// its default; SIGXFSZ is ignored, so that a write past the file-size limit
// fails and stops the run as a full disk does. Where no thread can be
// started, the signals keep their default actions, after a line that says so.
#pragma once

#include <string_view>

namespace ssi {

// The first thing in main, before anything can start a thread: every thread
// started later inherits the blocked signals. A standard descriptor closed
// at the start is reserved first, so that no file of the run takes it.
void take_interruptions(std::string_view program_name);

} // namespace ssi
