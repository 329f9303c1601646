// Helpers shared by the common tests: formatting into a string through the
// shared scratch unit.
#pragma once

#include <string>

#include "files/units.h"
#include "records/free_format.h"
#include "records/record_io.h"
#include "run/run_program.h"
#include "support/files.h"
#include "support/unit_output.h"

namespace ssi::testing {

// Runs a write statement on a scratch unit and returns the records written.
template <class... Args> std::string formatted(const Layout &layout, const Args &...args) {
  return written([&](int unit) { write(unit, layout, args...); });
}

// Runs a list-directed write statement the same way.
template <class... Args> std::string listed(const Args &...args) {
  return written([&](int unit) { write_list(unit, args...); });
}

// Runs a call that must stop the run and writes the stop's messages as the
// run would; false when it did not stop.
template <class Call> bool stops_with_its_messages(Call &&call) {
  try {
    call();
  } catch (const Stop &stop) {
    write_stop_messages(stop);
    return true;
  }
  return false;
}

} // namespace ssi::testing
