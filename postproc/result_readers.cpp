#include "result_readers.h"

#include <cstddef>
#include <type_traits>
#include <vector>

#include "base/check.h"
#include "records/parallel_io.h"
#include "records/record_io.h"

namespace ssi::postproc {
namespace {

// The first `count` reals of a buffer of this thread's, kept from block to
// block and file to file.
std::span<double> reused(std::vector<double> &buffer, std::size_t count) {
  if (buffer.size() < count) {
    buffer.resize(count);
  }
  return std::span<double>(buffer.data(), count);
}

// One read statement takes its whole list in a single span of reals (the
// values of each line one after the other); the block is copied out of it
// afterwards.
std::span<double> line_values(std::size_t count) {
  static thread_local std::vector<double> buffer;
  return reused(buffer, count);
}

// Where the blocks other than the last put their axis values, which the
// last block's overwrite.
std::span<double> scratch_axis(std::size_t count) {
  static thread_local std::vector<double> buffer;
  return reused(buffer, count);
}

// Reads one block of `lines` lines with its layout: the axis value first,
// then the value (a real, or the real and imaginary parts of a complex one);
// what follows on the line is dropped.
template <class Value>
IoStatus read_block(int unit, const Layout &layout, std::size_t lines, std::span<double> axis,
                    Value *values) {
  constexpr std::size_t per_line = std::is_same_v<Value, Complex> ? 4 : 2;
  const std::span<double> line = line_values(per_line * lines);
  const IoStatus status = try_read(unit, layout, line);
  if (status != IoStatus::ok) {
    return status;
  }
  for (std::size_t k = 0; k < lines; ++k) {
    const double *fields = line.data() + per_line * k;
    axis[k] = fields[0];
    if constexpr (per_line == 4) {
      values[k] = Complex(fields[1], fields[2]);
    } else {
      values[k] = fields[1];
    }
  }
  return IoStatus::ok;
}

// The blocks are read on every thread: each block takes its two header
// lines and one line a value, and fills its own row of the table.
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
  const std::size_t blocks = groups * rows;
  const auto read_one = [&](std::size_t b) {
    const std::span<double> block_axis = b + 1 == blocks ? axis : scratch_axis(lines);
    return read_block(unit, layout, lines, block_axis,
                      table.data() + b / rows * group_stride + b % rows * row_stride);
  };
  // Blocks of no values are left to the plain loop (0 lines each).
  const std::size_t lines_each = lines > 0 ? lines + 2 : 0;
  read_in_parallel(unit, blocks, lines_each, ssi::detail::ItemKind::real, read_one);
}

} // namespace

void read_frequency_results(int unit, const BlockShape &shape, std::span<double> axis,
                            std::span<Complex> table) {
  static const Layout frequency_lines{"(//,(4e15.6))"_layout};
  read_blocks(unit, frequency_lines, shape, axis, table);
}

void read_time_results(int unit, const BlockShape &shape, std::span<double> axis,
                       std::span<double> table) {
  static const Layout time_lines{"(//,(2e15.6))"_layout};
  read_blocks(unit, time_lines, shape, axis, table);
}

} // namespace ssi::postproc
