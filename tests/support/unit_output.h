// What a test writes through the record formatter: a body writes on a unit
// opened for it, and the file is read back whole once the unit is closed.
#pragma once

#include <string>

#include "files.h"
#include "files/units.h"

namespace ssi::testing {

// Unit and file of the written text; no code under test opens this unit.
constexpr int scratch_unit = 91;
constexpr const char *scratch_file = "scratch_out.txt";

// The records `body(unit)` writes on a freshly opened unit.
template <class Body> std::string written(Body body) {
  open_unit(scratch_unit, scratch_file, OpenFor::writing);
  body(scratch_unit);
  close_unit(scratch_unit);
  return file_text(scratch_file);
}

} // namespace ssi::testing
