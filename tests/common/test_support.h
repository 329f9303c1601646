// Helpers shared by the common tests: formatting into a string through a
// scratch unit, read back with the shared file helpers.
#pragma once

#include <string>

#include "free_format.h"
#include "record_io.h"
#include "support/files.h"
#include "units.h"

namespace ssi::testing {

// Runs a write statement on a scratch unit and returns the records written.
template <class... Args> std::string formatted(const Layout &layout, const Args &...args) {
  constexpr int scratch = 91;
  open_unit(scratch, "scratch_out.txt", OpenFor::writing);
  write(scratch, layout, args...);
  close_unit(scratch);
  return file_text("scratch_out.txt");
}

template <class... Args> std::string listed(const Args &...args) {
  constexpr int scratch = 91;
  open_unit(scratch, "scratch_out.txt", OpenFor::writing);
  write_list(scratch, args...);
  close_unit(scratch);
  return file_text("scratch_out.txt");
}

} // namespace ssi::testing
