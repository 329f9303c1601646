/*
 * Writes a force table as text: one list-directed write, then one block for each pair of force
 * column and modal unknown, unknowns running fastest. Both size checks come before the first
 * write, so a table that fails them leaves no partial output from here.
 */
#include <cstddef>
#include <vector>

#include "check.h"
#include "free_format.h"
#include "record_io.h"
#include "result_writers.h"

namespace ssi::postproc {

void wrchar(std::span<const Complex> forces, std::span<const double> force_axis, std::int64_t nff,
            std::int64_t nm, std::int64_t nc, int unit) {
  static const Layout char_block{"('CHAR',2I4,/,(3E15.6))"};
  const std::size_t frequencies = nff > 0 ? static_cast<std::size_t>(nff) : 0;
  const std::size_t unknowns = nm > 0 ? static_cast<std::size_t>(nm) : 0;
  SSI_CHECK(frequencies <= force_axis.size(), "force table longer than its axis");
  SSI_CHECK(frequencies * unknowns * static_cast<std::size_t>(nc > 0 ? nc : 0) <= forces.size(),
            "force columns beyond the force table");
  write_list(unit);
  // The first force frequency is never written.
  const std::size_t written = frequencies > 0 ? frequencies - 1 : 0;
  // One buffer serves every block, since each block overwrites all its triples; with one frequency
  // or none it is empty and the block carries no values.
  std::vector<double> values(3 * written);
  for (std::int64_t c = 1; c <= nc; ++c) {
    for (std::int64_t j = 1; j <= nm; ++j) {
      // With 3 unknowns and 10 frequencies, c = 2 and j = 1 start at (1 * 3 + 0) * 10 = 30.
      const Complex *column = forces.data() + (static_cast<std::size_t>(c - 1) * unknowns +
                                               static_cast<std::size_t>(j - 1)) *
                                                  frequencies;
      for (std::size_t k = 1; k < frequencies; ++k) {
        values[3 * (k - 1)] = force_axis[k];
        values[3 * (k - 1) + 1] = column[k].real();
        values[3 * (k - 1) + 2] = column[k].imag();
      }
      write(unit, char_block, c, j, std::span<const double>(values));
    }
  }
}

} // namespace ssi::postproc
