/*
 * Writes chosen rows of a response table, and the header of its axis, as fixed-layout text. The
 * exported row writers turn their 1-based inclusive bounds into offsets with a check, then share
 * one template that walks the table and applies a picker to each value. The template gathers
 * values in a local buffer and writes it out whenever it fills, so memory use does not grow with
 * the table.
 */
#include <cstddef>

#include "check.h"
#include "record_io.h"
#include "result_writers.h"

namespace ssi::postproc {
namespace {

std::size_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

struct RowRange {
  std::size_t first = 0; // 0-based
  std::size_t count = 0;
};

// Rows 3 to 5 become offset 2 and count 3. Reversed bounds give an empty range before the bounds
// check, so they pass whatever their values.
RowRange rows(std::int64_t first, std::int64_t last, std::int64_t nr) {
  if (last < first) {
    return {};
  }
  SSI_CHECK(first >= 1 && last <= nr, "response rows outside the table");
  return {static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)};
}

// At each axis value the values of the first range of rows, then of the
// second, six per line. The list goes out in pieces of whole lines, which
// gives the same lines as one statement without holding the whole list.
template <class Value, class Pick>
void write_rows(std::span<const Value> table, std::int64_t n, std::int64_t nr, RowRange a,
                RowRange b, Pick pick, int unit) {
  static const Layout six_per_line{"(6(1pe12.5))"};
  // Must stay a multiple of six: every write starts a new line, so a piece ending inside a line
  // would break the layout.
  constexpr std::size_t piece = 6 * 1024;
  const std::size_t axis_count = count_of(n);
  SSI_CHECK(axis_count * count_of(nr) <= table.size(), "response table shorter than its rows");
  double values[piece];
  std::size_t held = 0;
  // Tells an empty list from one that ended exactly on a full piece; both leave held at zero, but
  // only the first still needs a write.
  bool written = false;
  // The axis is the outer loop although it runs fastest in storage, because the output groups rows
  // by axis value.
  for (std::size_t k = 0; k < axis_count; ++k) {
    for (const RowRange &range : {a, b}) {
      for (std::size_t r = range.first; r < range.first + range.count; ++r) {
        // With 100 axis values, row offset 2 at k = 5 is element 205.
        values[held++] = pick(table[r * axis_count + k]);
        if (held == piece) {
          write(unit, six_per_line, std::span<const double>(values, held));
          held = 0;
          written = true;
        }
      }
    }
  }
  // An empty list still writes its one empty line.
  if (held > 0 || !written) {
    write(unit, six_per_line, std::span<const double>(values, held));
  }
}

double real_part(const Complex &value) { return value.real(); }
double imaginary_part(const Complex &value) { return value.imag(); }
double itself(const double &value) { return value; }

} // namespace

// The default second range has a count of zero, so it adds nothing to the list.
void wrspr(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first,
           std::int64_t last, int unit) {
  write_rows(table, nf, nr, rows(first, last, nr), RowRange{}, real_part, unit);
}

void wrspi(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first,
           std::int64_t last, int unit) {
  write_rows(table, nf, nr, rows(first, last, nr), RowRange{}, imaginary_part, unit);
}

// The two ranges are independent: a row that lies in both is written twice at each axis value.
void wrspr2(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first_a,
            std::int64_t last_a, std::int64_t first_b, std::int64_t last_b, int unit) {
  write_rows(table, nf, nr, rows(first_a, last_a, nr), rows(first_b, last_b, nr), real_part, unit);
}

void wrspi2(std::span<const Complex> table, std::int64_t nf, std::int64_t nr, std::int64_t first_a,
            std::int64_t last_a, std::int64_t first_b, std::int64_t last_b, int unit) {
  write_rows(table, nf, nr, rows(first_a, last_a, nr), rows(first_b, last_b, nr), imaginary_part,
             unit);
}

void wrsg(std::span<const double> table, std::int64_t nt, std::int64_t nr, std::int64_t first,
          std::int64_t last, int unit) {
  write_rows(table, nt, nr, rows(first, last, nr), RowRange{}, itself, unit);
}

void wrsg2(std::span<const double> table, std::int64_t nt, std::int64_t nr, std::int64_t first_a,
           std::int64_t last_a, std::int64_t first_b, std::int64_t last_b, int unit) {
  write_rows(table, nt, nr, rows(first_a, last_a, nr), rows(first_b, last_b, nr), itself, unit);
}

void write_axis_header(std::span<const double> axis, std::int64_t n, int unit) {
  static const Layout axis_header{"(i6,/,6(1pe12.5))"};
  const std::size_t count = count_of(n);
  // Must come before the call to first, which requires a count no larger than the span.
  SSI_CHECK(count <= axis.size(), "axis header longer than the axis");
  write(unit, axis_header, n, axis.first(count));
}

} // namespace ssi::postproc
