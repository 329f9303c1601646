#include "axis_ticks.h"

namespace ssi::report {

AxisRange axis_for(double data_low, double data_high, Scale scale) {
  return {data_low, data_high, scale == Scale::logarithmic ? Scale::logarithmic : Scale::linear, {}};
}

Scale resolve_scale(Scale scale, double, double) {
  return scale == Scale::logarithmic ? Scale::logarithmic : Scale::linear;
}

std::string short_number(double, int) { return "0"; }

} // namespace ssi::report
