/*
 * One helper fills the status and diagnostic common to the three throwers; the file and input
 * variants then add their own details before throwing.
 */
#include "diagnostic.h"

#include <string>

namespace ssi {

namespace {

// Copies both views into strings, because the stop outlives the caller's text once the stack
// unwinds.
Stop diagnostic_stop(std::string_view what, int unit, std::string_view file, SourcePosition where) {
  return Stop{.status = exit_input_error,
              .diagnostic =
                  RunTimeDiagnostic{std::string(what), unit, std::string(file), {}, where}};
}

} // namespace

void runtime_diagnostic(std::string_view what, int unit, std::string_view file,
                        SourcePosition where) {
  throw diagnostic_stop(what, unit, file, where);
}

void file_diagnostic(std::string_view what, int unit, std::string_view file, int error_number,
                     SourcePosition where) {
  Stop stop = diagnostic_stop(what, unit, file, where);
  stop.reason_file = std::string(file);
  stop.system_error = error_number;
  throw stop;
}

void input_diagnostic(std::string_view what, int unit, const InputLine &line,
                      std::string_view located, SourcePosition where) {
  Stop stop = diagnostic_stop(what, unit, line.file, where);
  // The helper always fills the optional diagnostic, so it can be dereferenced here without a
  // test.
  stop.diagnostic->line = line.number;
  throw std::move(stop).at(line, located);
}

} // namespace ssi
