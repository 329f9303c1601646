/*
 * Reports a broken invariant with its source position on standard error, then aborts.
 */
#include "check.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "progress.h"

namespace ssi {

void internal_error(std::string_view what, SourcePosition where) {
  std::string message = "internal error at ";
  message += where.file_name();
  message += ':';
  message += std::to_string(where.line());
  message += ": ";
  message.append(what);
  message += '\n';
  detail::clear_progress_line();
  // A direct write, because abort need not flush buffered streams.
  [[maybe_unused]] const auto written = ::write(2, message.data(), message.size());
  std::abort();
}

} // namespace ssi
