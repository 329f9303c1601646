// The keyword loop on arbitrary exchange and options files. The input is
// the exchange file up to its first byte 0 or 1, and the options file after
// it (no such byte: an empty options file); a 1 reads them as an impedance
// run would. A stop is an expected outcome; anything else is a fault.
#include <cstdint>
#include <memory>
#include <string>

#include "base/stop.h"
#include "files/units.h"
#include "fuzz_support.h"
#include "generator/input/keyword_files.h"
#include "generator/model/model.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::prepare_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace ssi::generator;
  const std::string_view bytes = ssi::fuzz::bytes_of(data, size);
  const std::size_t split = bytes.find_first_of(std::string_view("\0\1", 2));
  const bool impedance = split != std::string_view::npos && bytes[split] == '\1';
  const std::string exchange = ssi::fuzz::scratch_file("exchange.txt");
  const std::string options = ssi::fuzz::scratch_file("options.txt");
  ssi::fuzz::write_file(exchange, bytes.substr(0, split));
  ssi::fuzz::write_file(options, split == std::string_view::npos ? std::string_view()
                                                                 : bytes.substr(split + 1));

  // The model as the dialogue leaves it.
  auto model = std::make_unique<Model>();
  model->answers.options_file = options;
  model->answers.impedance_mode = impedance;
  model->structure_subdomain = impedance ? 0 : 1;
  if (impedance) {
    model->subdomain_count = 1;
  }
  try {
    ssi::fuzz::fresh_units();
    ssi::open_unit(input_unit, exchange, ssi::OpenFor::reading);
    read_keyword_files(*model);
  } catch (const ssi::Stop &) {
  }
  ssi::reset_units();
  return 0;
}
