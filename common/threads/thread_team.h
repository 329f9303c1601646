// The threads that share the records of a large block: the calling thread
// and helpers started at the first use and kept for the life of the
// process. A helper with nothing to do watches for the next block some
// tens of microseconds, then sleeps; the caller waits for the helpers at
// work in the same way. A helper left out of a block (a team smaller than
// the threads started) is not woken by it. So a thread that waits never
// holds a processor for long, which the writer threads, and the other
// programs of a busy machine, need.
#pragma once

#include <cstddef>

namespace ssi::detail {

using TeamBody = void (*)(void *context, std::size_t thread, std::size_t team_size);

// Runs body(context, t, size) on up to `size` threads, t = 0 on the caller
// and t = 1 to size - 1 on the helpers, and returns when every body begun
// has finished. The caller's body always runs; a helper's only if the
// helper comes before the caller's body has returned, so that a helper the
// system has put aside holds nobody up. A body therefore takes its work in
// pieces from what is left (a counter shared by the bodies), so that the
// bodies that run do it all, and t only says where a body starts. When the
// system starts fewer helpers than asked for, `size` is lowered to the
// threads there are (down to the caller alone). The floating-point flags
// that the helpers' bodies raise are raised on the caller before the call
// returns. The body throws nothing. Within a body, a team is not formed
// again: the call runs the body on the calling thread alone.
void run_on_team(std::size_t size, TeamBody body, void *context);

// Whether this thread is running a team's body.
bool in_team();

} // namespace ssi::detail
