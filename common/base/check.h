// Broken internal invariants (a malformed layout in the code, a value of the
// wrong type for its descriptor, an index out of a table): programming errors,
// never user-facing stops.
#pragma once

#include "source_position.h"
#include <string_view>

namespace ssi {

[[noreturn]] void internal_error(std::string_view what,
                                 SourcePosition where = SourcePosition::current());

#define SSI_CHECK(condition, what)                                                                 \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      ::ssi::internal_error(what);                                                                 \
    }                                                                                              \
  } while (false)

} // namespace ssi
