// Writers of the structural code's result files: the response file of a load
// (".h" for a frequency load, ".t" for a time load) and its force file (".f").
//
// Response tables are nf (or nt) axis values by nr rows, the axis fastest;
// rows are numbered from 1. Each response writer is one write statement of
// six values per line, the values of consecutive axis values following one
// another without a line break.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

namespace ssi::postproc {

using Complex = std::complex<double>;

// Real (wrspr) or imaginary (wrspi) parts of rows first..last, axis value after axis value.
void wrspr(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first,
           std::int64_t last, int unit);
void wrspi(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first,
           std::int64_t last, int unit);

// At each axis value, rows first_a..last_a and then, when last_b >= first_b,
// rows first_b..last_b.
void wrspr2(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first_a,
            std::int64_t last_a, std::int64_t first_b, std::int64_t last_b, int unit);
void wrspi2(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first_a,
            std::int64_t last_a, std::int64_t first_b, std::int64_t last_b, int unit);

// The same for the real tables of a time load.
void wrsg(std::span<const double> table, std::int64_t nt, std::int64_t nr, std::int64_t first,
          std::int64_t last, int unit);
void wrsg2(std::span<const double> table, std::int64_t nt, std::int64_t nr, std::int64_t first_a,
           std::int64_t last_a, std::int64_t first_b, std::int64_t last_b, int unit);

// The axis header of a response file: the axis length, then its values.
void write_axis_header(std::span<const double> axis, std::int64_t n, int unit);

// The force file body: an empty line, then for every force column c and
// modal unknown j a CHAR line and the forces at the second to the last
// force frequency. forces holds nc columns of nff by nm values.
void wrchar(std::span<const Complex> forces, std::span<const double> force_axis, std::int64_t nff,
            std::int64_t nm, std::int64_t nc, int unit);

} // namespace ssi::postproc
