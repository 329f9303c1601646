// The run-time diagnostic: a read that fails where its caller does not ask
// for the outcome, or a file that cannot be opened or written, ends the run
// with a message naming the source position, the unit and the file, and
// exit status 2.
#pragma once

#include "source_position.h"
#include <string_view>

namespace ssi {

[[noreturn]] void runtime_diagnostic(std::string_view what, int unit, std::string_view file,
                                     SourcePosition where = SourcePosition::current());

} // namespace ssi
