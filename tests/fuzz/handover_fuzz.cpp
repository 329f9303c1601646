// The post-processor's reading of the hand-over file on arbitrary bytes:
// the generic name, the header and the group of every load, as the run reads
// them. A stop is an expected outcome; anything else is a fault.
#include <cstdint>
#include <string>

#include "base/stop.h"
#include "files/units.h"
#include "fuzz_support.h"
#include "handover/handover.h"

namespace {
constexpr int handover_unit = 14;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::prepare_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace ssi::handover;
  const std::string path = ssi::fuzz::scratch_file("G.hovr");
  ssi::fuzz::write_file(path, ssi::fuzz::bytes_of(data, size));
  try {
    ssi::fuzz::fresh_units();
    ssi::open_unit(handover_unit, path, ssi::OpenFor::reading);
    const Header header = read_header(handover_unit, "G");
    for (std::int64_t load = 1; load <= header.load_count; ++load) {
      read_load_group(handover_unit);
    }
  } catch (const ssi::Stop &) {
  }
  ssi::reset_units();
  return 0;
}
