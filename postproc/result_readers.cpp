#include "result_readers.h"

#include <cstddef>
#include <type_traits>
#include <vector>

#include "check.h"
#include "record_io.h"

namespace ssi::postproc {
namespace {

// One read statement takes its whole list in a single span of reals (the
// values of each line one after the other); the block is copied out of it
// afterwards. The buffer is reused from block to block and file to file.
std::span<double> line_values(std::size_t count) {
  static std::vector<double> buffer;
  if (buffer.size() < count) {
    buffer.resize(count);
  }
  return std::span<double>(buffer.data(), count);
}

std::size_t count_of(std::int64_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Reads one block of `lines` lines with its layout: the axis value first,
// then the value (a real, or the real and imaginary parts of a complex one);
// what follows on the line is dropped.
template <class Value>
void read_block(int unit, const Layout &layout, std::size_t lines, std::span<double> axis,
                Value *values) {
  constexpr std::size_t per_line = std::is_same_v<Value, Complex> ? 4 : 2;
  const std::span<double> line = line_values(per_line * lines);
  read(unit, layout, line);
  for (std::size_t k = 0; k < lines; ++k) {
    const double *fields = line.data() + per_line * k;
    axis[k] = fields[0];
    if constexpr (per_line == 4) {
      values[k] = Complex(fields[1], fields[2]);
    } else {
      values[k] = fields[1];
    }
  }
}

template <class Value>
void read_blocks(int unit, const Layout &layout, const BlockShape &shape, std::span<double> axis,
                 std::span<Value> table) {
  const std::size_t lines = count_of(shape.axis_length);
  const std::size_t rows = count_of(shape.rows);
  const std::size_t groups = count_of(shape.groups);
  if (rows == 0 || groups == 0) {
    return;
  }
  const std::size_t row_stride = count_of(shape.row_stride);
  const std::size_t group_stride = row_stride * count_of(shape.rows_per_group);
  SSI_CHECK(lines <= axis.size() && lines <= row_stride,
            "result block longer than its axis or table row");
  SSI_CHECK((groups - 1) * group_stride + (rows - 1) * row_stride + lines <= table.size(),
            "result blocks beyond their table");
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t r = 0; r < rows; ++r) {
      read_block(unit, layout, lines, axis, table.data() + g * group_stride + r * row_stride);
    }
  }
}

} // namespace

void read_frequency_results(int unit, const BlockShape &shape, std::span<double> axis,
                            std::span<Complex> table) {
  static const Layout frequency_lines{"(//,(4e15.6))"};
  read_blocks(unit, frequency_lines, shape, axis, table);
}

void read_time_results(int unit, const BlockShape &shape, std::span<double> axis,
                       std::span<double> table) {
  static const Layout time_lines{"(//,(2e15.6))"};
  read_blocks(unit, time_lines, shape, axis, table);
}

} // namespace ssi::postproc
