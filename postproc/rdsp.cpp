#include <cstddef>
#include <vector>

#include "check.h"
#include "record_io.h"
#include "result_readers.h"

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

// Reads one block of nf lines of `per_line` values: axis first, then the
// value(s), then (for complex results) the discarded fourth field.
template <std::size_t per_line, class Value>
void read_block(int unit, std::size_t nf, const Layout &layout, std::span<double> axis,
                Value *values) {
  const std::span<double> line = line_values(per_line * nf);
  read(unit, layout, line);
  for (std::size_t k = 0; k < nf; ++k) {
    const double *fields = line.data() + per_line * k;
    axis[k] = fields[0];
    if constexpr (per_line == 4) {
      values[k] = Complex(fields[1], fields[2]);
    } else {
      values[k] = fields[1];
    }
  }
}

template <std::size_t per_line, class Value>
void read_blocks(int unit, std::int64_t ld, std::int64_t nrows, std::int64_t nf, std::int64_t nrec,
                 std::int64_t nblk, const Layout &layout, std::span<double> axis,
                 std::span<Value> table) {
  const std::size_t n = count_of(nf);
  const std::size_t records = count_of(nrec);
  const std::size_t blocks = count_of(nblk);
  if (records == 0 || blocks == 0) {
    return;
  }
  const std::size_t lead = count_of(ld);
  const std::size_t block_stride = lead * count_of(nrows);
  SSI_CHECK(n <= axis.size() && n <= lead, "result block longer than its axis or table column");
  SSI_CHECK((blocks - 1) * block_stride + (records - 1) * lead + n <= table.size(),
            "result blocks beyond their table");
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t r = 0; r < records; ++r) {
      read_block<per_line>(unit, n, layout, axis, table.data() + b * block_stride + r * lead);
    }
  }
}

} // namespace

void rdspb(int unit, std::int64_t ld, std::int64_t nrows, std::int64_t nf, std::int64_t nrec,
           std::int64_t nblk, const Layout &layout, std::span<double> axis,
           std::span<Complex> table) {
  read_blocks<4>(unit, ld, nrows, nf, nrec, nblk, layout, axis, table);
}

void rdsp(int unit, std::int64_t nf, std::int64_t nrec, const Layout &layout,
          std::span<double> axis, std::span<Complex> table) {
  read_blocks<4>(unit, nf, nrec, nf, nrec, 1, layout, axis, table);
}

void rdsgb(int unit, std::int64_t ld, std::int64_t nrows, std::int64_t nf, std::int64_t nrec,
           std::int64_t nblk, const Layout &layout, std::span<double> axis,
           std::span<double> table) {
  read_blocks<2>(unit, ld, nrows, nf, nrec, nblk, layout, axis, table);
}

void rdsg(int unit, std::int64_t nf, std::int64_t nrec, const Layout &layout,
          std::span<double> axis, std::span<double> table) {
  read_blocks<2>(unit, nf, nrec, nf, nrec, 1, layout, axis, table);
}

} // namespace ssi::postproc
