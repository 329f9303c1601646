// The result readers on an arbitrary result file. The first two bytes give
// small counts (axis length, rows, component groups); the rest is the file,
// read from its start by rdspb, rdsgb, rdsp and rdsg in turn, each with its
// layout, into tables sized as the driver sizes them.
#include <algorithm>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "layout.h"
#include "result_readers.h"
#include "stop.h"
#include "units.h"

namespace {
constexpr int result_unit = 11;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace ssi::postproc;
  static const ssi::Layout frequency_results{"(//,(4e15.6))"};
  static const ssi::Layout time_results{"(//,(2e15.6))"};
  if (size < 2) {
    return 0;
  }
  const std::int64_t nf = data[0] % 16;        // axis values per block
  const std::int64_t nrec = (data[0] >> 4) % 8; // rows per component group
  const std::int64_t nblk = data[1] % 4;        // component groups
  const std::int64_t extra_rows = (data[1] >> 2) % 4; // the table may hold more rows than read
  const std::int64_t nrows = nrec + extra_rows;
  const std::string path = ssi::fuzz::scratch_file("results.txt");
  ssi::fuzz::write_file(path, ssi::fuzz::bytes_of(data + 2, size - 2));

  // At least one block, which the single readers fill nrec rows of.
  const auto table_size = static_cast<std::size_t>(std::max<std::int64_t>(nblk, 1) * nf * nrows);
  const auto single_size = static_cast<std::size_t>(nf * nrec);
  std::vector<double> axis(static_cast<std::size_t>(nf));
  std::vector<Complex> complex_table(table_size);
  std::vector<double> real_table(table_size);
  try {
    ssi::fuzz::fresh_units();
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    rdspb(result_unit, nf, nrows, nf, nrec, nblk, frequency_results, axis, complex_table);
  } catch (const ssi::Stop &) {
  }
  try {
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    rdsgb(result_unit, nf, nrows, nf, nrec, nblk, time_results, axis, real_table);
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    rdsp(result_unit, nf, nrec, frequency_results, axis,
         std::span<Complex>(complex_table).first(single_size));
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    rdsg(result_unit, nf, nrec, time_results, axis, std::span<double>(real_table).first(single_size));
  } catch (const ssi::Stop &) {
  }
  ssi::reset_units();
  return 0;
}
