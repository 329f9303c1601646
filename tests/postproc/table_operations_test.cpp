// Adding, weighting by a direction, scaling and zeroing tables.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "table_operations.h"

namespace ssi::postproc {
namespace {

TEST(TableOperations, ComplexComponentBlocksAreAddedWeightedByTheDirection) {
  // Two axis values by one row; three component blocks.
  const std::vector<Complex> source{{1, 2}, {3, 4}, {10, 20}, {30, 40}, {100, 200}, {300, 400}};
  struct Case {
    Direction direction;
    std::vector<Complex> expected; // added to a target holding (1, 1) everywhere
  };
  const Case cases[] = {
      {{0.0, 0.0, 1.0}, {{101, 201}, {301, 401}}},
      {{0.6, 0.0, 0.8},
       {{1 + 0.6 * 1 + 0.8 * 100, 1 + 0.6 * 2 + 0.8 * 200},
        {1 + 0.6 * 3 + 0.8 * 300, 1 + 0.6 * 4 + 0.8 * 400}}},
  };
  for (const Case &c : cases) {
    std::vector<Complex> target(2, Complex(1, 1));
    add_weighted_components(target, source, c.direction);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(target[i].real(), c.expected[i].real()) << c.direction[0];
      EXPECT_DOUBLE_EQ(target[i].imag(), c.expected[i].imag()) << c.direction[0];
    }
  }
}

TEST(TableOperations, RealWeightingAndAdditionWorkOverTheGivenRowsOnly) {
  std::vector<double> target{1, 1, 1, 9};
  const std::vector<double> source{1, 2, 3, 10, 20, 30, 100, 200, 300};
  add_weighted_components(std::span<double>(target).first(3), source, Direction{0.5, 0.0, 2.0});
  EXPECT_EQ(target, (std::vector<double>{201.5, 402, 602.5, 9}));

  std::vector<Complex> sum{{1, 1}, {2, 2}, {3, 3}};
  add_table(std::span<Complex>(sum).first(1 * 2), std::vector<Complex>{{1, -1}, {1, -1}, {1, -1}});
  EXPECT_EQ(sum, (std::vector<Complex>{{2, 0}, {3, 1}, {3, 3}}));
}

TEST(TableOperations, DirectionIsScaledToUnitLength) {
  const Direction direction = unit_direction({3, 0, 4});
  EXPECT_DOUBLE_EQ(direction[0], 0.6);
  EXPECT_EQ(direction[1], 0.0);
  EXPECT_DOUBLE_EQ(direction[2], 0.8);
}

TEST(TableOperations, ZeroingClearsComplexTablesAsTwiceTheirRows) {
  std::vector<Complex> table(4, Complex(5, 5));
  zero_table(std::span<double>(reinterpret_cast<double *>(table.data()), 8).first(2 * 1 * 3));
  EXPECT_EQ(table, (std::vector<Complex>{{0, 0}, {0, 0}, {0, 0}, {5, 5}}));
}

} // namespace
} // namespace ssi::postproc
