// Adding, weighting by a direction, scaling and zeroing tables.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "postproc/load_shape.h"
#include "postproc/result_tables.h"
#include "postproc/table_operations.h"
#include "records/parallel_io.h"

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

// Tables large enough to be shared out between threads: every value is the
// one a single thread computes, bit for bit, and the whole table is done.
TEST(TableOperations, LargeTablesComeOutTheSameWithMoreThreads) {
  constexpr std::size_t size = 300001; // not a multiple of any team size
  std::vector<Complex> source(3 * size);
  for (std::size_t i = 0; i < source.size(); ++i) {
    source[i] = Complex(std::sin(0.001 * static_cast<double>(i)), 1.0 / static_cast<double>(i + 1));
  }
  const Direction direction = unit_direction({0.3, -0.7, 0.2});
  const auto worked_with = [&](int threads) {
    const int threads_before = ssi::detail::set_thread_count(threads);
    std::vector<Complex> table(size + 1, Complex(7, 7));
    zero_table(std::span<Complex>(table).first(size));
    add_weighted_components(std::span<Complex>(table).first(size), source, direction);
    add_table(std::span<Complex>(table).first(size), source);
    std::vector<double> reals(2 * size, 1.5);
    add_weighted_components(
        std::span<double>(reals),
        std::span<const double>(reinterpret_cast<const double *>(source.data()), 2 * source.size()),
        direction);
    ssi::detail::set_thread_count(threads_before);
    return std::make_pair(table, reals);
  };
  const auto alone = worked_with(1);
  EXPECT_EQ(alone.first[size], Complex(7, 7)); // beyond the span: untouched
  EXPECT_EQ(alone.first[size - 1], direction[0] * source[size - 1] +
                                       direction[1] * source[2 * size - 1] +
                                       direction[2] * source[3 * size - 1] + source[size - 1]);
  for (const int threads : {2, 4}) {
    const auto shared = worked_with(threads);
    EXPECT_TRUE(shared.first == alone.first) << threads << " threads";
    EXPECT_TRUE(shared.second == alone.second) << threads << " threads";
  }
}

// From load to load the tables are kept: each load finds the part it uses
// zero, whether its tables were made for it (a larger load) or are those of
// the load before, still holding its sums; a table made for a time load
// with an odd count of reals is zero to its last value.
TEST(TableOperations, EachLoadFindsTheTablesItUsesZero) {
  handover::Header header;
  header.static_mode_count = 1;
  header.dynamic_mode_count = 2;
  header.load_postprocessing = true;
  header.inclined_waves = true;
  header.force_file_given = true;
  header.modal_dof_count = 3;
  header.force_frequency_count = 2;
  handover::LoadGroup small_time_load;
  small_time_load.structure_count = 1;
  small_time_load.axis_length = 5; // 15 reals
  handover::LoadGroup large_frequency_load = small_time_load;
  large_frequency_load.in_frequency = true;
  large_frequency_load.axis_length = 7;
  large_frequency_load.structure_count = 2;
  ResultTables tables;
  const auto dirty = [&] {
    for (ComplexTable &table : tables.response) {
      std::fill(table.begin(), table.end(), Complex(5, 5));
    }
    std::fill(tables.force.begin(), tables.force.end(), Complex(6, 6));
  };
  const auto expect_zero = [&](const LoadShape &shape, const char *what) {
    const std::size_t reals_used =
        shape.frequency ? 2 * shape.response_block() : shape.response_block();
    for (const ComplexTable &table : tables.response) {
      for (const double value : reals(table).first(reals_used)) {
        ASSERT_EQ(value, 0.0) << what;
      }
    }
    for (const Complex value :
         std::span<const Complex>(tables.force)
             .first(count_of(shape.force_column_capacity()) * shape.force_block())) {
      ASSERT_EQ(value, Complex(0, 0)) << what;
    }
  };
  const LoadShape small(header, small_time_load);
  const LoadShape large(header, large_frequency_load);
  prepare_tables(tables, small);
  for (const ComplexTable &table : tables.response) {
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table.back(), Complex(0, 0)) << "the odd real's pair";
  }
  expect_zero(small, "tables made for the first load");
  dirty();
  prepare_tables(tables, large);
  expect_zero(large, "tables grown for a larger load");
  dirty();
  prepare_tables(tables, large);
  expect_zero(large, "the same tables for a load of the same size");
  dirty();
  prepare_tables(tables, small);
  expect_zero(small, "larger tables for a smaller load");
  EXPECT_EQ(tables.response[0].back(), Complex(5, 5)) << "beyond what the load uses";
}

// Storage comes zeroed and whole on both sides of the size from which a
// table gets a mapping of its own, whose start is on a huge page; a table
// grown and released again keeps its values up to its last byte.
TEST(TableOperations, TableStorageIsZeroedOnBothSidesOfTheMappedSize) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  for (const std::size_t bytes : {std::size_t{16}, 4 * huge_page - 16, 4 * huge_page,
                                  4 * huge_page + 16, 9 * huge_page + 4096 + 16}) {
    ComplexTable table(bytes / sizeof(Complex));
    ASSERT_EQ(table.size() * sizeof(Complex), bytes);
    if (bytes >= 4 * huge_page) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % huge_page, 0u) << bytes;
    }
    for (std::size_t k = 0; k < table.size(); k += 4096 / sizeof(Complex)) {
      ASSERT_EQ(table[k], Complex(0, 0)) << bytes << " at " << k;
    }
    ASSERT_EQ(table.back(), Complex(0, 0)) << bytes;
    std::fill(table.begin(), table.end(), Complex(1, -1));
    EXPECT_EQ(table.back(), Complex(1, -1));
    ComplexTable grown(table.size() + huge_page / sizeof(Complex));
    EXPECT_EQ(grown.back(), Complex(0, 0)) << bytes;
  }
}

} // namespace
} // namespace ssi::postproc
