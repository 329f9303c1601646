// The column decimator keeps what a plot must show: the extremes of every
// pixel column, whatever the order and the number of the values.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "report/column_decimator.h"

namespace ssi::report {
namespace {

// Feeds values one at a time to decimators and checks the reduced list that points() returns,
// together with the counts of values added and dropped. Points are compared by exact equality of
// both coordinates, so a test has to ask for an x computed by the same product it passed to add().
// The three tests cover a long signal with isolated spikes, the same values in opposite orders,
// and values that are not finite or lie outside the range.
bool holds(const std::vector<Point> &points, Point wanted) {
  return std::any_of(points.begin(), points.end(), [&](const Point &point) {
    return point.x == wanted.x && point.y == wanted.y;
  });
}

TEST(ColumnDecimator, OneSampleSpikeInAMillionValuesSurvives) {
  constexpr std::size_t count = 1'000'000;
  constexpr std::size_t columns = 800;
  constexpr double step = 1e-3;
  constexpr std::size_t spike_up = 123'457;
  constexpr std::size_t spike_down = 876'543;
  // The upper end is the x of the last sample, 999.999, so none lies outside; each of the 800
  // columns receives about 1250 samples.
  ColumnDecimator decimator(0, step * (count - 1), columns);
  for (std::size_t index = 0; index < count; ++index) {
    const double x = step * static_cast<double>(index);
    double y = 1e-3 * std::sin(0.05 * static_cast<double>(index));
    if (index == spike_up) {
      y = 7.5;
    }
    if (index == spike_down) {
      y = -3.25;
    }
    decimator.add(x, y);
  }
  const std::vector<Point> points = decimator.points();
  EXPECT_EQ(decimator.values_added(), count);
  // A column may give up to four points, so a million values come down to between 1600 and 3200.
  EXPECT_LE(points.size(), 4 * columns);
  EXPECT_GE(points.size(), 2 * columns);
  EXPECT_TRUE(holds(points, {step * spike_up, 7.5}));
  EXPECT_TRUE(holds(points, {step * spike_down, -3.25}));
  // The first sample is neither the highest nor the lowest of its column, where the sine runs
  // through about ten periods, so keeping extremes alone would lose it.
  EXPECT_TRUE(holds(points, {0, 0}));
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                             [](const Point &a, const Point &b) { return a.x < b.x; }));
}

TEST(ColumnDecimator, KeepsTheSamePointsWhateverTheOrderOfTheValues) {
  std::vector<Point> values;
  for (int index = 0; index < 5000; ++index) {
    values.push_back({0.01 * index, std::cos(0.37 * index) * index});
  }
  ColumnDecimator forward(0, 50, 64);
  ColumnDecimator backward(0, 50, 64);
  for (const Point &value : values) {
    forward.add(value.x, value.y);
  }
  std::reverse(values.begin(), values.end());
  for (const Point &value : values) {
    backward.add(value.x, value.y);
  }
  const std::vector<Point> forward_points = forward.points();
  const std::vector<Point> backward_points = backward.points();
  // Stops the test on unequal sizes, because the loop below indexes both lists.
  ASSERT_EQ(forward_points.size(), backward_points.size());
  for (std::size_t index = 0; index < forward_points.size(); ++index) {
    EXPECT_EQ(forward_points[index].x, backward_points[index].x) << index;
    EXPECT_EQ(forward_points[index].y, backward_points[index].y) << index;
  }
}

TEST(ColumnDecimator, DropsWhatCannotBeDrawnAndClampsWhatLiesOutside) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double low;
    double high;
    Scale scale;
  };
  // An ordinary range, a reversed one, one of zero width, a logarithmic one.
  const Case ranges[] = {{0, 10, Scale::linear},
                         {10, 0, Scale::linear},
                         {3, 3, Scale::linear},
                         {0.1, 100, Scale::logarithmic}};
  for (const Case &range : ranges) {
    ColumnDecimator decimator(range.low, range.high, 10, range.scale);
    decimator.add(nan, 1);
    decimator.add(1, infinity);
    decimator.add(-50, 2);
    decimator.add(5, 3);
    decimator.add(500, 4);
    decimator.add(0, 5);
    // Dropped values are counted as added too: six calls, of which the NaN x and the infinite y
    // are dropped.
    EXPECT_EQ(decimator.values_added(), 6u);
    EXPECT_EQ(decimator.values_dropped(), 2u);
    const std::vector<Point> points = decimator.points();
    EXPECT_EQ(points.size(), 4u) << "range " << range.low << " to " << range.high;
    for (const Point &point : points) {
      EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
    }
    // Clamping chooses the column only; the point keeps its own x. This holds on the logarithmic
    // range too, where -50 has no logarithm.
    EXPECT_TRUE(holds(points, {-50, 2}));
    EXPECT_TRUE(holds(points, {500, 4}));
  }
}

} // namespace
} // namespace ssi::report
