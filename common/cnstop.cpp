#include "cnstop.h"

#include "free_format.h"
#include "record_io.h"
#include "stop.h"
#include "units.h"

namespace ssi {

void cnstop(std::string_view message) {
  // The message is a line of its own between the two rows of asterisks.
  static const Layout framed{"(80('*'),/,a,/,80('*'))"_layout};
  try {
    write(unit_stderr, framed, message);
  } catch (const Stop &) {
    // A message that cannot be written does not prevent the stop.
  }
  throw Stop{exit_refused};
}

void unavailable_routine() { cnstop("non disponible sur cette version"); }

} // namespace ssi

namespace ssi {

void message_stop(std::string_view message) {
  write_list(unit_stdout, message);
  throw Stop{exit_refused};
}

} // namespace ssi
