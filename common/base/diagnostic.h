// The run-time diagnostic: a read that fails where its caller does not ask
// for the outcome, or a file that cannot be opened or written, ends the run
// with a message naming the source position, the unit and the file, and
// exit status 2. These throw the stop that carries it; the run writes it.
#pragma once

#include <string_view>

#include "source_position.h"
#include "stop.h"

namespace ssi {

[[noreturn]] void runtime_diagnostic(std::string_view what, int unit, std::string_view file,
                                     SourcePosition where = SourcePosition::current());

// The same for a file the system refused to open, create or write: the
// system's reason follows on a line of its own ("gtmurve: FILE: reason").
[[noreturn]] void file_diagnostic(std::string_view what, int unit, std::string_view file,
                                  int error_number,
                                  SourcePosition where = SourcePosition::current());

// The diagnostic of a read that failed on an input file: it names the line
// too (", ligne N"), then the located line follows it on standard error.
[[noreturn]] void input_diagnostic(std::string_view what, int unit, const InputLine &line,
                                   std::string_view located,
                                   SourcePosition where = SourcePosition::current());

} // namespace ssi
