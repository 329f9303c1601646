// The copy of the layered-soil file (copy_soil_with_plane_force) on an arbitrary soil file. A
// stop is an expected outcome; anything else is a fault.
#include <cstdint>
#include <string>

#include "base/stop.h"
#include "files/units.h"
#include "fuzz_support.h"
#include "generator/commands/command_blocks.h"

namespace {
// The units the command-file writer copies with.
constexpr int soil_unit = 19;
constexpr int copy_unit = 39;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::prepare_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string soil = ssi::fuzz::scratch_file("soil.txt");
  ssi::fuzz::write_file(soil, ssi::fuzz::bytes_of(data, size));
  try {
    ssi::fuzz::fresh_units();
    ssi::open_unit(soil_unit, soil, ssi::OpenFor::reading);
    ssi::open_unit(copy_unit, ssi::fuzz::scratch_file("soil.txt_inc"), ssi::OpenFor::writing);
    ssi::generator::copy_soil_with_plane_force(soil_unit, copy_unit);
  } catch (const ssi::Stop &) {
  }
  ssi::reset_units();
  return 0;
}
