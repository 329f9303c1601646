// The result readers on an arbitrary result file. The first two bytes give
// small counts (axis length, rows, component groups); the rest is the file,
// read from its start as frequency and time results in component groups,
// then in one group, into tables sized as the driver sizes them.
#include <algorithm>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "base/stop.h"
#include "files/units.h"
#include "fuzz_support.h"
#include "postproc/result_readers.h"

namespace {
constexpr int result_unit = 11;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  ssi::fuzz::prepare_process();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace ssi::postproc;
  using ssi::Complex;
  if (size < 2) {
    return 0;
  }
  const std::int64_t nf = data[0] % 16;               // axis values per block
  const std::int64_t nrec = (data[0] >> 4) % 8;       // rows per component group
  const std::int64_t nblk = data[1] % 4;              // component groups
  const std::int64_t extra_rows = (data[1] >> 2) % 4; // the table may hold more rows than read
  const std::int64_t nrows = nrec + extra_rows;
  const BlockShape groups{
      .axis_length = nf, .rows = nrec, .groups = nblk, .row_stride = nf, .rows_per_group = nrows};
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
    read_frequency_results(result_unit, groups, axis, complex_table);
  } catch (const ssi::Stop &) {
  }
  try {
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    read_time_results(result_unit, groups, axis, real_table);
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    read_frequency_results(result_unit, consecutive_rows(nf, nrec), axis,
                           std::span<Complex>(complex_table).first(single_size));
    ssi::open_unit(result_unit, path, ssi::OpenFor::reading);
    read_time_results(result_unit, consecutive_rows(nf, nrec), axis,
                      std::span<double>(real_table).first(single_size));
  } catch (const ssi::Stop &) {
  }
  ssi::reset_units();
  return 0;
}
