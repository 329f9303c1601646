/*
 * Thins a long series of points to at most four per column of the x range: the first, last, lowest
 * and highest. Points are added one at a time and only the running extremes of each column are
 * kept, so memory depends on the number of columns and not on the number of points. The kept
 * points can then be read back in increasing x.
 */
#include "column_decimator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ssi::report {

// Falls back to linear columns unless both ends are positive, as the logarithm needs; at least one
// column exists, so indexing the last one is valid.
ColumnDecimator::ColumnDecimator(double x_low, double x_high, std::size_t columns, Scale x_scale)
    : logarithmic_(x_scale == Scale::logarithmic && x_low > 0 && x_high > 0),
      columns_(std::max<std::size_t>(columns, 1)) {
  if (x_low > x_high) {
    std::swap(x_low, x_high);
  }
  if (logarithmic_) {
    x_low = std::log10(x_low);
    x_high = std::log10(x_high);
  }
  low_ = x_low;
  width_ = x_high - x_low;
}

std::size_t ColumnDecimator::column_of(double x) const {
  if (logarithmic_) {
    if (x <= 0) {
      return 0;
    }
    x = std::log10(x);
  }
  // A range of zero width, or one too wide to be finite, puts everything in
  // the first column.
  const double fraction = (x - low_) / width_;
  // Written as a negation so that NaN, from 0 / 0 in a range of zero width, also lands here; only
  // positive infinity goes to the last column.
  if (!(fraction > 0) || !std::isfinite(fraction)) {
    return fraction == HUGE_VAL ? columns_.size() - 1 : 0;
  }
  const double column = fraction * static_cast<double>(columns_.size());
  // The upper end itself has fraction 1: with 100 columns it gives 100 and is brought back to 99.
  if (column >= static_cast<double>(columns_.size())) {
    return columns_.size() - 1;
  }
  return static_cast<std::size_t>(column);
}

void ColumnDecimator::add(double x, double y) {
  // Counts dropped values too, so each order is unique and identifies one added point.
  const std::size_t order = values_added_++;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    ++values_dropped_;
    return;
  }
  Column &column = columns_[column_of(x)];
  const Point point{x, y};
  if (!column.used) {
    column = {point, point, point, point, order, order, order, order, true};
    return;
  }
  if (x < column.first.x) {
    column.first = point;
    column.first_order = order;
  }
  // Accepts equal x, unlike the test for first, so among points at one x the earliest stays first
  // and the latest becomes last.
  if (x >= column.last.x) {
    column.last = point;
    column.last_order = order;
  }
  if (y < column.lowest.y) {
    column.lowest = point;
    column.lowest_order = order;
  }
  if (y > column.highest.y) {
    column.highest = point;
    column.highest_order = order;
  }
}

std::vector<Point> ColumnDecimator::points() const {
  std::vector<Point> points;
  struct Kept {
    Point point;
    std::size_t order;
  };
  for (const Column &column : columns_) {
    if (!column.used) {
      continue;
    }
    std::array<Kept, 4> kept{{{column.first, column.first_order},
                              {column.last, column.last_order},
                              {column.lowest, column.lowest_order},
                              {column.highest, column.highest_order}}};
    std::sort(kept.begin(), kept.end(), [](const Kept &left, const Kept &right) {
      if (left.point.x != right.point.x) {
        return left.point.x < right.point.x;
      }
      return left.order < right.order;
    });
    for (std::size_t index = 0; index < kept.size(); ++index) {
      // One point may fill several roles; its copies share x and order, so sorting makes them
      // neighbours and one is kept.
      if (index > 0 && kept[index].order == kept[index - 1].order) {
        continue;
      }
      points.push_back(kept[index].point);
    }
  }
  return points;
}

} // namespace ssi::report
