#pragma once
// Where the ticks of an axis go and what they read: round steps of 1, 2 or 5
// times a power of ten on a linear axis, decades on a logarithmic one (with
// the 2 and 5 between them when there are few decades). Awkward ranges (one
// value, reversed, zero wide, huge or tiny) give a sensible axis.

#include <string>
#include <vector>

#include "plot_scale.h"

namespace ssi::report {

struct Tick {
  double value = 0;
  std::string label; // empty for a minor tick
};

// The tick labels of an axis all read in one notation: when some would need
// a power of ten, every label has one.
struct AxisRange {
  double low = 0; // the axis ends, widened to ticks where that suits
  double high = 1;
  Scale scale = Scale::linear; // linear or logarithmic, never automatic
  std::vector<Tick> ticks;     // in increasing order, all within [low, high]
};

// The axis for data between data_low and data_high (in either order). A flat
// range gets a band around its value; magnitudes beyond 1e300 are clamped. A
// logarithmic axis needs positive ends: pass the smallest and largest
// positive values; with none, the axis falls back to linear. It shows at most
// fifteen decades, down from the top.
[[nodiscard]] AxisRange axis_for(double data_low, double data_high, Scale scale);

// The scale that automatic picks for these positive extremes (zero or
// negative smallest positive value: no positive data). The plot writer also
// keeps a linear axis for data with negative values.
[[nodiscard]] Scale resolve_scale(Scale scale, double smallest_positive, double largest_positive);

// How a number reads: plain from 0.01 to 9999 and with a power of ten
// outside (automatic), always plain ("0.00001"), or always with a power of
// ten ("1e-5", "2e0", "2.5e3").
enum class Notation { automatic, plain, powers_of_ten };

// A short label for a number: "0", "0.25", "2000", "1e-3", "2.5e4", "-40".
// At most significant_digits digits (1 to 17), no trailing zeros; a power of
// ten is written without "+" or leading zeros. Zero reads "0" in every
// notation. Locale-independent. A value that is not finite reads "-".
[[nodiscard]] std::string short_number(double value, int significant_digits = 4,
                                       Notation notation = Notation::automatic);

} // namespace ssi::report
