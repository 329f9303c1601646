// Readers of the solver's result files. A result file is a sequence of
// blocks, each the values of one row over the whole frequency or time axis:
// two header lines, which are not read, then one line per axis value. The
// file carries no count; the shape the driver gives decides how many lines
// are read.
//
// Tables hold the axis index running fastest: the block of row r of component
// group g (both counted from 0) starts at g * row_stride * rows_per_group +
// r * row_stride.
#pragma once

#include <cstdint>
#include <span>

#include "base/numbers.h"

namespace ssi::postproc {

// What one read takes from a file and where it puts it.
struct BlockShape {
  std::int64_t axis_length = 0;    // lines of each block
  std::int64_t rows = 0;           // blocks of each component group
  std::int64_t groups = 1;         // component groups, one after another
  std::int64_t row_stride = 0;     // table values from one row to the next
  std::int64_t rows_per_group = 0; // table rows from one group to the next
};

// One group of `rows` blocks into consecutive rows of `axis_length` values.
constexpr BlockShape consecutive_rows(std::int64_t axis_length, std::int64_t rows) {
  return {.axis_length = axis_length,
          .rows = rows,
          .groups = 1,
          .row_stride = axis_length,
          .rows_per_group = rows};
}

// Frequency results (and induced forces): per line the frequency, the real
// part, the imaginary part and a modulus that is read and dropped. The axis
// receives the frequencies of each block read.
void read_frequency_results(int unit, const BlockShape &shape, std::span<double> axis,
                            std::span<Complex> table);

// Time results: per line the instant and the value.
void read_time_results(int unit, const BlockShape &shape, std::span<double> axis,
                       std::span<double> table);

} // namespace ssi::postproc
