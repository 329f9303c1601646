// Writers of the structural code's result files: the response file of a load
// (".h" for a frequency load, ".t" for a time load) and its force file (".f").
//
// A response table holds row after row, the axis running fastest; rows are
// numbered from 1. Each response writer is one write statement of six values
// per line: the values of consecutive axis values follow one another without
// a line break.
#pragma once

#include <cstdint>
#include <span>

#include "base/numbers.h"

namespace ssi::postproc {

template <class Value> struct ResponseTable {
  std::span<const Value> values;
  std::int64_t axis_length = 0; // frequencies or instants
  std::int64_t row_count = 0;
};

// Rows first to last, both included; empty when last < first.
struct RowRange {
  std::int64_t first = 1;
  std::int64_t last = 0;
};

// At each axis value the rows of `rows`, then those of `then_rows`: the real
// parts, the imaginary parts, or the values of a time load's table.
void write_real_parts(int unit, const ResponseTable<Complex> &table, RowRange rows,
                      RowRange then_rows = {});
void write_imaginary_parts(int unit, const ResponseTable<Complex> &table, RowRange rows,
                           RowRange then_rows = {});
void write_values(int unit, const ResponseTable<double> &table, RowRange rows,
                  RowRange then_rows = {});

// The axis header of a response file: the axis length, then its first
// axis_length values.
void write_axis_header(int unit, std::span<const double> axis, std::int64_t axis_length);

// The induced forces of a load: `column_count` columns, each of
// `unknown_count` modal unknowns of `frequency_count` frequencies, the
// frequency running fastest.
struct ForceTable {
  std::span<const Complex> values;
  std::span<const double> frequencies;
  std::int64_t frequency_count = 0;
  std::int64_t unknown_count = 0;
  std::int64_t column_count = 0;
};

// The force file body: an empty line, then for every force column c and
// modal unknown j a CHAR line and the forces at the second to the last
// frequency.
void write_force_blocks(int unit, const ForceTable &forces);

} // namespace ssi::postproc
