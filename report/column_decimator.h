#pragma once
// Reduces a long run of values to what a plot of a given pixel width can
// show: per pixel column the first, the last, the smallest and the largest
// value, in x order. A million samples become a few thousand points, and a
// peak one sample wide is still drawn.

#include <cstddef>
#include <vector>

#include "plot_scale.h"

namespace ssi::report {

struct Point {
  double x = 0;
  double y = 0;
};

class ColumnDecimator {
public:
  static constexpr std::size_t default_columns = 800;

  // Columns split [x_low, x_high] evenly, in x itself or in log10(x) for a
  // logarithmic x scale (where x <= 0 goes to the first column). Values
  // outside the range go to the nearest end column.
  ColumnDecimator(double x_low, double x_high, std::size_t columns = default_columns,
                  Scale x_scale = Scale::linear);

  // Values may come in any x order; a value whose x or y is not finite is
  // dropped.
  void add(double x, double y);

  // The kept points, in x order (ties in the order they came), at most four
  // a column.
  [[nodiscard]] std::vector<Point> points() const;

  [[nodiscard]] std::size_t values_added() const { return values_added_; }
  [[nodiscard]] std::size_t values_dropped() const { return values_dropped_; }

private:
  struct Column {
    Point first;
    Point last;
    Point lowest;
    Point highest;
    std::size_t first_order = 0;
    std::size_t last_order = 0;
    std::size_t lowest_order = 0;
    std::size_t highest_order = 0;
    bool used = false;
  };

  [[nodiscard]] std::size_t column_of(double x) const;

  double low_ = 0;
  double width_ = 1;
  bool logarithmic_ = false;
  std::vector<Column> columns_;
  std::size_t values_added_ = 0;
  std::size_t values_dropped_ = 0;
};

} // namespace ssi::report
