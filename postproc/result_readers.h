// Readers of the solver's result files: blocks of two header lines followed
// by one line per axis value, read into the driver's tables.
//
// Tables are stored column after column with the axis index running fastest:
// table(k, r, b) is element (b - 1) * ld * nrows + (r - 1) * ld + (k - 1).
// Counts are those the driver passes; nothing is taken from the file.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

#include "layout.h"

namespace ssi::postproc {

using Complex = std::complex<double>;

// nblk component groups of nrec blocks each; block (r, b) fills axis(1..nf)
// and table(1..nf, r, b). Each block is one read statement with the layout
// (frequency, real part, imaginary part and a discarded fourth value per line).
void rdspb(int unit, std::int64_t ld, std::int64_t nrows, std::int64_t nf, std::int64_t nrec,
           std::int64_t nblk, const Layout &layout, std::span<double> axis,
           std::span<Complex> table);

// nrec blocks into table(1..nf, r), leading dimension nf.
void rdsp(int unit, std::int64_t nf, std::int64_t nrec, const Layout &layout,
          std::span<double> axis, std::span<Complex> table);

// As rdspb and rdsp for time results: an instant and one real value per line.
void rdsgb(int unit, std::int64_t ld, std::int64_t nrows, std::int64_t nf, std::int64_t nrec,
           std::int64_t nblk, const Layout &layout, std::span<double> axis,
           std::span<double> table);
void rdsg(int unit, std::int64_t nf, std::int64_t nrec, const Layout &layout,
          std::span<double> axis, std::span<double> table);

} // namespace ssi::postproc
