// The record formatter against gfortran's formatted and list-directed output
// for the same layouts and values (skipped where gfortran is absent).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace ssi {
namespace {

// The layouts the programs write reals and integers with.
const char *const real_layouts[] = {
    "(3e15.6)", "(6(1pe12.5))", "(6(1X,1pe12.5))", "(5e18.10)",       "(2e15.6)",
    "(4e15.6)", "(6f12.5)",     "(3f12.5)",        "('RFIC ',2f8.1)", "(F13.5)",
    "(e12.5)",  "(e9.2)",       "(f5.2)",          "(f4.3)",          "(e10.3)",
};
// Some integer samples are too wide for these layouts, such as 100000 in I2.2, so fields of stars
// are compared too. All samples go through each layout: "(5i5)" makes 23 records of the 115
// integers.
const char *const integer_layouts[] = {"(5i5)", "(I2.2)", "(i6)",  "(20i5)", "(10i4)",
                                       "(I7)",  "(I10)",  "(8i5)", "(i4)"};

// The fixed seed repeats the same values on each run with the same standard library, so a
// difference can be found again.
std::vector<double> sample_reals() {
  std::mt19937_64 random(20261216);
  std::vector<double> values{0.0,       -0.0,  1.0,       -2.5,       0.125, 0.375,
                             2.5,       0.5,   9.9999995, 99999.5,    1e-5,  0.05,
                             0.0049999, 1e100, 1e-100,    123456.789, 5e-324};
  // Ties and near-ties of the short decimal forms.
  for (int digits = 1; digits <= 10; ++digits) {
    for (int k = 0; k < 6; ++k) {
      // The added 0.5 puts a final 5 after the random digits: 1234.5 at digits = 2 becomes 12.345,
      // halfway between two forms with two decimals. 12.345 has no exact binary form, so the
      // stored value decides the rounding; nextafter adds the neighbour just nearer to zero.
      const double base = (static_cast<double>(random() % 100000) + 0.5) * std::pow(10.0, -digits);
      values.push_back(base);
      values.push_back(-base);
      values.push_back(std::nextafter(base, 0.0));
    }
  }
  // Ordinary magnitudes.
  std::uniform_real_distribution<double> exponent(-12.0, 12.0);
  for (int k = 0; k < 120; ++k) {
    // Drawing the exponent rather than the value spreads the magnitudes evenly over the decades
    // from 1e-12 to 1e12.
    const double v = std::pow(10.0, exponent(random));
    values.push_back(k % 2 == 0 ? v : -v);
  }
  // Any finite double.
  while (values.size() < 420) {
    // Random bits can also form an infinity or a NaN; those are dropped, and the loop runs on
    // until 420 values are kept.
    const std::uint64_t bits = random();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) {
      values.push_back(v);
    }
  }
  return values;
}

std::vector<std::int64_t> sample_integers() {
  std::mt19937_64 random(7);
  std::vector<std::int64_t> values{0,   1,    -1,    7,     12,     99,     100,    -9,
                                   -10, 9999, 99999, -9999, -99999, 100000, 1234567};
  for (int k = 0; k < 100; ++k) {
    const std::int64_t range[] = {10, 100, 10000, 100000, 10000000};
    // The remainder is taken while the number is unsigned, then shifted: a range of 10 gives 0 to
    // 19, less 10, so -10 to 9.
    values.push_back(static_cast<std::int64_t>(random() % (2 * range[k % 5])) - range[k % 5]);
  }
  return values;
}

// Inside a Fortran character constant a quote is written twice, so ('A',I2) becomes '(''A'',I2)'.
std::string fortran_literal(const char *layout) {
  std::string text = "'";
  for (const char *p = layout; *p != 0; ++p) {
    text += *p;
    if (*p == '\'') {
      text += '\'';
    }
  }
  return text + "'";
}

// A generated Fortran program and the formatter write the same records to two files, which are
// then compared line by line. Both must go through layouts and values in the same order, or line n
// of one file no longer answers line n of the other.
TEST(GfortranReference, SameBytesForTheSameLayoutsAndValues) {
  if (std::system("command -v gfortran > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gfortran is not installed";
  }
  const std::vector<double> reals = sample_reals();
  const std::vector<std::int64_t> integers = sample_integers();
  {
    // The enclosing block closes both streams, so the files are complete before the Fortran
    // program reads them.
    std::ofstream bits("reference_bits.txt");
    for (double v : reals) {
      std::int64_t b = 0;
      // The reals travel as the integers of their bit patterns, and transfer turns them back. Both
      // sides thus format the same doubles, with no decimal conversion in between.
      std::memcpy(&b, &v, sizeof b);
      bits << b << '\n';
    }
    std::ofstream ints("reference_ints.txt");
    for (std::int64_t v : integers) {
      ints << v << '\n';
    }
  }
  std::ostringstream program;
  program << "program reference\n  implicit none\n"
          << "  integer(8) :: bits(" << reals.size() << "), ints(" << integers.size() << ")\n"
          << "  real(8) :: v(" << reals.size() << ")\n  integer :: k\n"
          << "  open(10, file='reference_bits.txt')\n  read(10, *) bits\n  close(10)\n"
          << "  v = transfer(bits, v)\n"
          << "  open(10, file='reference_ints.txt')\n  read(10, *) ints\n  close(10)\n"
          << "  open(20, file='reference_gfortran.txt')\n";
  for (const char *layout : real_layouts) {
    // One write takes the whole array, so a layout with fewer fields is run through repeatedly.
    // The calls below pass the whole vector to match.
    program << "  write(20, " << fortran_literal(layout) << ") v\n";
  }
  for (const char *layout : integer_layouts) {
    program << "  write(20, " << fortran_literal(layout) << ") ints\n";
  }
  program << "  do k = 1, size(v)\n    write(20, *) v(k)\n  end do\n"
          << "  do k = 1, size(ints)\n    write(20, *) ints(k), 'text', .true.\n  end do\n"
          << "  close(20)\nend program\n";
  // The unnamed stream is closed at the end of this statement, before gfortran is started.
  std::ofstream("reference.f90") << program.str();
  ASSERT_EQ(std::system("gfortran -o reference_program reference.f90 && ./reference_program"), 0);

  open_unit(95, "reference_ours.txt", OpenFor::writing);
  for (const char *layout : real_layouts) {
    write(95, Layout(run_time_text, layout), reals);
  }
  for (const char *layout : integer_layouts) {
    write(95, Layout(run_time_text, layout), integers);
  }
  // One call for each value, as in the do loops of the Fortran program.
  for (double v : reals) {
    write_list(95, v);
  }
  for (std::int64_t v : integers) {
    write_list(95, v, "text", true);
  }
  close_unit(95);

  std::istringstream theirs(testing::file_text("reference_gfortran.txt"));
  std::istringstream ours(testing::file_text("reference_ours.txt"));
  std::string their_line, our_line;
  int line = 0;
  int differences = 0;
  while (std::getline(theirs, their_line)) {
    ++line;
    ASSERT_TRUE(std::getline(ours, our_line)) << "ours ends at line " << line;
    // The count goes up only for a line that differs, and goes on past ten, after which the lines
    // are no longer printed.
    if (our_line != their_line && ++differences <= 10) {
      ADD_FAILURE() << "line " << line << "\n gfortran: [" << their_line << "]\n ours:     ["
                    << our_line << "]";
    }
  }
  // The loop follows gfortran's lines, so a surplus on our side shows only in this extra read.
  EXPECT_FALSE(std::getline(ours, our_line)) << "ours has more lines";
  EXPECT_EQ(differences, 0);
}

} // namespace
} // namespace ssi
