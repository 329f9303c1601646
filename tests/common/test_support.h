// Helpers shared by the common tests: formatting into a string through an
// in-memory unit and reading a file back.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "free_format.h"
#include "record_io.h"
#include "units.h"

namespace ssi::testing {

inline std::string file_text(const std::string &name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::string &name, const std::string &text) {
  std::ofstream(name, std::ios::binary) << text;
}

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
