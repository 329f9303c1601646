#include "column_decimator.h"

namespace ssi::report {

ColumnDecimator::ColumnDecimator(double x_low, double x_high, std::size_t columns, Scale x_scale)
    : low_(x_low), width_(x_high - x_low), logarithmic_(x_scale == Scale::logarithmic),
      columns_(columns == 0 ? 1 : columns) {}

void ColumnDecimator::add(double, double) { ++values_added_; }

std::vector<Point> ColumnDecimator::points() const { return {}; }

std::size_t ColumnDecimator::column_of(double) const { return 0; }

} // namespace ssi::report
