#include "result_writers.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/check.h"
#include "records/free_format.h"
#include "records/parallel_io.h"
#include "records/record_io.h"

namespace ssi::postproc {
namespace {

// A range of rows as an offset from the first row and a count.
struct RowSpan {
  std::size_t first = 0;
  std::size_t count = 0;
};

RowSpan row_span(RowRange rows, std::int64_t row_count) {
  if (rows.last < rows.first) {
    return {};
  }
  SSI_CHECK(rows.first >= 1 && rows.last <= row_count, "response rows outside the table");
  return {static_cast<std::size_t>(rows.first - 1),
          static_cast<std::size_t>(rows.last - rows.first + 1)};
}

// At each axis value the values of the first range of rows, then of the
// second, six per line. The list goes out in pieces of whole lines, which
// gives the same lines as one statement without holding the whole list;
// the pieces are formatted on every thread.
// Outside the template: a literal layout is checked in a function of its own
// (clang 14 leaves the check of one inside a template to run time, and finds
// nothing to run).
const Layout &six_per_line_layout() {
  static const Layout layout{"(6(1pe12.5))"_layout};
  return layout;
}

template <class Value, class Pick>
void write_rows(int unit, const ResponseTable<Value> &table, RowRange rows, RowRange then_rows,
                Pick pick) {
  const Layout &six_per_line = six_per_line_layout();
  constexpr std::size_t piece = 6 * 1024;
  const std::size_t axis_count = count_of(table.axis_length);
  SSI_CHECK(axis_count * count_of(table.row_count) <= table.values.size(),
            "response table shorter than its rows");
  const RowSpan first = row_span(rows, table.row_count);
  const RowSpan then = row_span(then_rows, table.row_count);
  const std::size_t per_axis_value = first.count + then.count;
  const std::size_t total = axis_count * per_axis_value;
  // An empty list still writes its one empty line.
  const std::size_t pieces = std::max<std::size_t>(1, (total + piece - 1) / piece);
  constexpr std::size_t piece_bytes = piece * 12 + piece / 6;
  write_in_parallel(unit, pieces, piece_bytes, [&](std::size_t p) {
    static thread_local std::vector<double> values(piece);
    const std::size_t begin = p * piece;
    const std::size_t end = std::min(total, begin + piece);
    // Value i of the list is row `at` of the two ranges at axis value k;
    // both are divided out once, then counted on.
    std::size_t k = begin < end ? begin / per_axis_value : 0;
    std::size_t at = begin < end ? begin % per_axis_value : 0;
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t r = at < first.count ? first.first + at : then.first + (at - first.count);
      values[i - begin] = pick(table.values[r * axis_count + k]);
      if (++at == per_axis_value) {
        at = 0;
        ++k;
      }
    }
    write(unit, six_per_line, std::span<const double>(values.data(), end - begin));
  });
}

} // namespace

void write_real_parts(int unit, const ResponseTable<Complex> &table, RowRange rows,
                      RowRange then_rows) {
  write_rows(unit, table, rows, then_rows, [](const Complex &value) { return value.real(); });
}

void write_imaginary_parts(int unit, const ResponseTable<Complex> &table, RowRange rows,
                           RowRange then_rows) {
  write_rows(unit, table, rows, then_rows, [](const Complex &value) { return value.imag(); });
}

void write_values(int unit, const ResponseTable<double> &table, RowRange rows, RowRange then_rows) {
  write_rows(unit, table, rows, then_rows, [](double value) { return value; });
}

void write_axis_header(int unit, std::span<const double> axis, std::int64_t axis_length) {
  static const Layout axis_header{"(i6,/,6(1pe12.5))"_layout};
  const std::size_t count = count_of(axis_length);
  SSI_CHECK(count <= axis.size(), "axis header longer than the axis");
  write(unit, axis_header, axis_length, axis.first(count));
}

void write_force_blocks(int unit, const ForceTable &forces) {
  static const Layout char_block{"('CHAR',2I4,/,(3E15.6))"_layout};
  const std::size_t frequencies = count_of(forces.frequency_count);
  const std::size_t unknowns = count_of(forces.unknown_count);
  SSI_CHECK(frequencies <= forces.frequencies.size(), "force table longer than its axis");
  SSI_CHECK(frequencies * unknowns * count_of(forces.column_count) <= forces.values.size(),
            "force columns beyond the force table");
  write_list(unit);
  // The first force frequency is never written.
  const std::size_t written = frequencies > 0 ? frequencies - 1 : 0;
  const std::size_t columns = count_of(forces.column_count);
  // Each block, column by column and unknown by unknown, on every thread.
  write_in_parallel(unit, columns * unknowns, 46 * written + 20, [&](std::size_t b) {
    static thread_local std::vector<double> values;
    values.resize(3 * written);
    const std::size_t c = b / unknowns;
    const std::size_t j = b % unknowns;
    const Complex *column = forces.values.data() + (c * unknowns + j) * frequencies;
    for (std::size_t k = 1; k < frequencies; ++k) {
      values[3 * (k - 1)] = forces.frequencies[k];
      values[3 * (k - 1) + 1] = column[k].real();
      values[3 * (k - 1) + 2] = column[k].imag();
    }
    write(unit, char_block, static_cast<std::int64_t>(c + 1), static_cast<std::int64_t>(j + 1),
          std::span<const double>(values));
  });
}

} // namespace ssi::postproc
