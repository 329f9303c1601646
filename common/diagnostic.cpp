#include "diagnostic.h"

#include <string>

#include "free_format.h"
#include "stop.h"
#include "units.h"

namespace ssi {

void runtime_diagnostic(std::string_view what, int unit, std::string_view file,
                        SourcePosition where) {
  std::string line = "erreur a l'execution (";
  line += where.file_name();
  line += ':';
  line += std::to_string(where.line());
  line += ") : ";
  line.append(what);
  if (unit >= 0) {
    line += ", unite ";
    line += std::to_string(unit);
  }
  line += ", fichier '";
  line.append(file);
  line += "'";
  try {
    write_list(unit_stderr, std::string_view(line));
  } catch (const Stop &) {
  }
  throw Stop{exit_input_error};
}

} // namespace ssi
