// STUB: placeholder for the command-file writer, so that the driver runs
// every step of the run. Replaced by the writer itself.
#include "command_writer.h"

namespace ssi::generator {

void wrcmd(int, const SolverCommandInput &, std::int64_t &) {}

} // namespace ssi::generator
