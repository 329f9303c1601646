// The response and force files' layouts.
#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "files/units.h"
#include "postproc/result_writers.h"
#include "postproc_support.h"
#include "records/record_io.h"

namespace ssi::postproc {
namespace {

using ssi::testing::file_text;
using ssi::testing::ScratchFolder;

constexpr int unit = 10;

std::string written(const std::function<void()> &writes) {
  open_unit(unit, "written.txt", OpenFor::writing);
  writes();
  close_unit(unit);
  return file_text("written.txt");
}

// Row r of a table of nf axis values: the value at axis value k is
// (10 r + k, -(10 r + k)), k and r counted from 1.
std::vector<Complex> numbered_table(int nf, int nr) {
  std::vector<Complex> table;
  for (int r = 1; r <= nr; ++r) {
    for (int k = 1; k <= nf; ++k) {
      table.emplace_back(10.0 * r + k, -(10.0 * r + k));
    }
  }
  return table;
}

TEST(Writers, ResponseRowsRunAxisValueAfterAxisValue) {
  ScratchFolder folder("response_rows");
  struct Case {
    const char *what;
    std::function<void()> writes;
    std::string expected;
  };
  // Two frequencies, one static and two dynamic modes, no control point:
  // dynamic rows 2 and 3, then the static row.
  const auto nf2 = numbered_table(2, 3);
  // One frequency, one static mode, no dynamic mode, one control point: the
  // static row, then the point's x, y, z rows.
  const auto nf1 = numbered_table(1, 4);
  const std::vector<double> seven{1.5, 2, 3, 4, 5, 6, -7};
  const std::vector<double> axis{0.5, 1.0};
  const Case cases[] = {
      {"dynamic real parts",
       [&] {
         write_real_parts(unit, {nf2, 2, 3}, {2, 3});
       },
       " 2.10000E+01 3.10000E+01 2.20000E+01 3.20000E+01\n"},
      {"dynamic imaginary parts",
       [&] {
         write_imaginary_parts(unit, {nf2, 2, 3}, {2, 3});
       },
       "-2.10000E+01-3.10000E+01-2.20000E+01-3.20000E+01\n"},
      {"static rows, no point",
       [&] {
         write_real_parts(unit, {nf2, 2, 3}, {1, 1}, {4, 3});
       },
       " 1.10000E+01 1.20000E+01\n"},
      {"static row then point rows",
       [&] {
         write_imaginary_parts(unit, {nf1, 1, 4}, {1, 1}, {2, 4});
       },
       "-1.10000E+01-2.10000E+01-3.10000E+01-4.10000E+01\n"},
      {"no rows",
       [&] {
         write_real_parts(unit, {nf2, 2, 3}, {1, 0});
       },
       "\n"},
      {"seven values",
       [&] {
         write_values(unit, {seven, 7, 1}, {1, 1});
       },
       " 1.50000E+00 2.00000E+00 3.00000E+00 4.00000E+00 5.00000E+00 6.00000E+00\n"
       "-7.00000E+00\n"},
      {"time rows a then b",
       [&] {
         write_values(unit, {seven, 1, 7}, {1, 2}, {6, 7});
       },
       " 1.50000E+00 2.00000E+00 6.00000E+00-7.00000E+00\n"},
      {"axis header", [&] { write_axis_header(unit, axis, 2); },
       "     2\n 5.00000E-01 1.00000E+00\n"},
      {"empty axis header", [&] { write_axis_header(unit, axis, 0); }, "     0\n\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(written(c.writes), c.expected) << c.what;
  }
}

// A long item is the same lines as one write statement of all its values.
TEST(Writers, LongItemIsOneStatementsLines) {
  ScratchFolder folder("long_item");
  constexpr int nt = 7001;
  std::vector<double> table(2 * nt);
  std::vector<double> in_order;
  for (int k = 0; k < nt; ++k) {
    table[static_cast<std::size_t>(k)] = k * 0.25;
    table[static_cast<std::size_t>(nt + k)] = -k * 0.5;
  }
  for (int k = 0; k < nt; ++k) {
    in_order.push_back(table[static_cast<std::size_t>(k)]);
    in_order.push_back(table[static_cast<std::size_t>(nt + k)]);
  }
  static const Layout six_per_line{"(6(1pe12.5))"};
  const std::string expected = written([&] { write(unit, six_per_line, in_order); });
  EXPECT_EQ(written([&] { write_values(unit, {table, nt, 2}, {1, 2}); }), expected);
}

TEST(Writers, ForceFileHasCharBlocksFromTheSecondFrequency) {
  ScratchFolder folder("force_file");
  // Three frequencies, two modal unknowns, two columns: column c, unknown j,
  // frequency k holds (100 c + 10 j + k, -k).
  std::vector<Complex> forces;
  for (int c = 1; c <= 2; ++c) {
    for (int j = 1; j <= 2; ++j) {
      for (int k = 1; k <= 3; ++k) {
        forces.emplace_back(100.0 * c + 10 * j + k, -k);
      }
    }
  }
  const std::vector<double> axis{1.0, 2.0, 3.0};
  EXPECT_EQ(written([&] {
              write_force_blocks(unit, {forces, axis, 3, 2, 2});
            }),
            "\n"
            "CHAR   1   1\n"
            "   0.200000E+01   0.112000E+03  -0.200000E+01\n"
            "   0.300000E+01   0.113000E+03  -0.300000E+01\n"
            "CHAR   1   2\n"
            "   0.200000E+01   0.122000E+03  -0.200000E+01\n"
            "   0.300000E+01   0.123000E+03  -0.300000E+01\n"
            "CHAR   2   1\n"
            "   0.200000E+01   0.212000E+03  -0.200000E+01\n"
            "   0.300000E+01   0.213000E+03  -0.300000E+01\n"
            "CHAR   2   2\n"
            "   0.200000E+01   0.222000E+03  -0.200000E+01\n"
            "   0.300000E+01   0.223000E+03  -0.300000E+01\n");
  // One force frequency: each block is its CHAR line and an empty line.
  EXPECT_EQ(written([&] {
              write_force_blocks(unit, {forces, axis, 1, 2, 1});
            }),
            "\nCHAR   1   1\n\nCHAR   1   2\n\n");
  // No column: only the opening line.
  EXPECT_EQ(written([&] { write_force_blocks(unit, {forces, axis, 3, 2, 0}); }), "\n");
}

} // namespace
} // namespace ssi::postproc
