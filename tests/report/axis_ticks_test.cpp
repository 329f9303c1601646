// Axis ticks and their labels over awkward ranges, and the short numbers
// every label and table cell is written with.

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "report/axis_ticks.h"

namespace ssi::report {
namespace {

TEST(ShortNumber, WritesFewDigitsWithoutExponentClutter) {
  struct Case {
    double value;
    int digits;
    const char *expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0, 4, "0"},
      {-0.0, 4, "0"},
      {0.25, 4, "0.25"},
      {2000, 4, "2000"},
      {25000, 4, "2.5e4"},
      {-40, 4, "-40"},
      {0.001, 4, "1e-3"},
      {0.01, 4, "0.01"},
      {2.5e6, 4, "2.5e6"},
      {9999.5, 4, "1e4"},
      {12346, 4, "1.235e4"},
      {123.456, 4, "123.5"},
      {1.23456e-7, 4, "1.235e-7"},
      {1e-300, 4, "1e-300"},
      {-1.5e300, 4, "-1.5e300"},
      {1000.25, 6, "1000.25"},
      {0.1 * 3, 4, "0.3"},
      {nan, 4, "-"},
      {infinity, 4, "-"},
      {7, 0, "7"},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(short_number(test.value, test.digits), test.expected)
        << "value " << test.value << " with " << test.digits << " digits";
  }
}

// The labelled ticks of an axis, joined by blanks.
std::string labels(const AxisRange &axis) {
  std::string text;
  for (const Tick &tick : axis.ticks) {
    if (!tick.label.empty()) {
      text += (text.empty() ? "" : " ") + tick.label;
    }
  }
  return text;
}

TEST(AxisFor, PutsRoundTicksOnAwkwardRanges) {
  struct Case {
    double low;
    double high;
    Scale scale;
    Scale expected_scale;
    const char *expected_labels;
  };
  constexpr auto linear = Scale::linear;
  constexpr auto logarithmic = Scale::logarithmic;
  constexpr auto automatic = Scale::automatic;
  const Case cases[] = {
      {0, 1, linear, linear, "0 0.2 0.4 0.6 0.8 1"},
      {0, 2000, linear, linear, "0 500 1000 1500 2000"},
      {-3.7, -1.2, linear, linear, "-4 -3.5 -3 -2.5 -2 -1.5 -1"},
      {3, -3, linear, linear, "-4 -2 0 2 4"},
      // A flat line sits in the middle of a band around it; a flat zero too.
      {5, 5, linear, linear, "4.4 4.6 4.8 5 5.2 5.4 5.6"},
      {0, 0, linear, linear, "-1 -0.5 0 0.5 1"},
      {-2e-7, -2e-7, linear, linear, "-2.2e-7 -2.1e-7 -2e-7 -1.9e-7 -1.8e-7"},
      {1e-12, 3e-12, linear, linear, "1e-12 1.5e-12 2e-12 2.5e-12 3e-12"},
      {1000.2, 1000.3, linear, linear, "1000.2 1000.22 1000.24 1000.26 1000.28 1000.3"},
      {-1e308, 1e308, linear, linear, "-1e300 -5e299 0 5e299 1e300"},
      {std::numeric_limits<double>::quiet_NaN(), 1, linear, linear, "-1 -0.5 0 0.5 1"},
      // One notation per axis: all plain, or all with a power of ten.
      {1e-3, 10, logarithmic, logarithmic, "1e-3 1e-2 1e-1 1e0 1e1"},
      {0, 20000, linear, linear, "0 5e3 1e4 1.5e4 2e4"},
      {0.01, 100, logarithmic, logarithmic, "0.01 0.1 1 10 100"},
      // Within one decade, the 2 and the 5 are labelled as well.
      {3, 8, logarithmic, logarithmic, "1 2 5 10"},
      {100, 100, logarithmic, logarithmic, "10 20 50 100"},
      // At most fifteen decades below the top, every other one labelled.
      {1e-300, 1e300, logarithmic, logarithmic, "1e286 1e288 1e290 1e292 1e294 1e296 1e298 1e300"},
      // No positive data: a logarithmic axis cannot be drawn.
      {0, 5, logarithmic, linear, "0 1 2 3 4 5"},
      {-5, -1, logarithmic, linear, "-5 -4 -3 -2 -1"},
      {1, 1e6, automatic, logarithmic, "1e0 1e1 1e2 1e3 1e4 1e5 1e6"},
      {1, 100, automatic, linear, "0 20 40 60 80 100"},
  };
  for (const Case &test : cases) {
    const AxisRange axis = axis_for(test.low, test.high, test.scale);
    const std::string where =
        "range " + std::to_string(test.low) + " to " + std::to_string(test.high);
    EXPECT_EQ(labels(axis), test.expected_labels) << where;
    EXPECT_EQ(axis.scale, test.expected_scale) << where;
    ASSERT_TRUE(std::isfinite(axis.low) && std::isfinite(axis.high)) << where;
    EXPECT_LT(axis.low, axis.high) << where;
    for (std::size_t index = 0; index < axis.ticks.size(); ++index) {
      EXPECT_GE(axis.ticks[index].value, axis.low) << where;
      EXPECT_LE(axis.ticks[index].value, axis.high) << where;
      if (index > 0) {
        EXPECT_LT(axis.ticks[index - 1].value, axis.ticks[index].value) << where;
      }
    }
  }
}

} // namespace
} // namespace ssi::report
