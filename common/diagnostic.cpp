/*
 * Ends the run after a failed read, open or write. The three public functions compose the same
 * first line, list it on standard error, then throw a Stop with exit_input_error. They differ in
 * what they add before the throw: nothing, the system's reason, or the located line of the input
 * file.
 */
#include "diagnostic.h"

#include <string>

#include "free_format.h"
#include "located_error.h"
#include "stop.h"
#include "units.h"

namespace ssi {

namespace {

std::string diagnostic_line(std::string_view what, int unit, std::string_view file,
                            SourcePosition where) {
  std::string line = "erreur a l'execution (";
  line += where.file_name();
  line += ':';
  line += std::to_string(where.line());
  line += ") : ";
  line.append(what);
  // A negative unit means an in-memory record, which has no unit to name.
  if (unit >= 0) {
    line += ", unite ";
    line += std::to_string(unit);
  }
  line += ", fichier '";
  line.append(file);
  line += "'";
  return line;
}

void write_diagnostic(const std::string &line) {
  // A Stop from the write itself is swallowed here, so that the caller still throws its own, with
  // status 2.
  try {
    write_list(unit_stderr, std::string_view(line));
  } catch (const Stop &) {
  }
}

} // namespace

void runtime_diagnostic(std::string_view what, int unit, std::string_view file,
                        SourcePosition where) {
  write_diagnostic(diagnostic_line(what, unit, file, where));
  throw Stop{exit_input_error};
}

void file_diagnostic(std::string_view what, int unit, std::string_view file, int error_number,
                     SourcePosition where) {
  write_diagnostic(diagnostic_line(what, unit, file, where));
  write_system_reason(file, error_number);
  throw Stop{exit_input_error};
}

void input_diagnostic(std::string_view what, int unit, const InputLine &line,
                      std::string_view located, SourcePosition where) {
  write_diagnostic(diagnostic_line(what, unit, line.file, where) + ", ligne " +
                   std::to_string(line.number));
  write_located_error(line, located);
  throw Stop{exit_input_error};
}

} // namespace ssi
