#include "axis_ticks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ssi::report {
namespace {

// Magnitudes beyond these are clamped before any axis arithmetic, so that
// spans, steps and their logarithms stay finite and normal.
constexpr double largest_magnitude = 1e300;
constexpr double smallest_magnitude = 1e-300;
// A logarithmic axis shows at most this many decades below its top: smaller
// values are drawn on its bottom edge.
constexpr int deepest_decades = 15;
// A linear axis aims at about this many intervals between its ticks.
constexpr double intervals_wanted = 5;

double clamp_magnitude(double value) {
  if (std::abs(value) < smallest_magnitude) {
    return 0;
  }
  return std::clamp(value, -largest_magnitude, largest_magnitude);
}

// The significant digits of value in scientific form: mantissa digits
// without the point and the decimal exponent of the first digit.
struct Scientific {
  std::string digits;
  int exponent = 0;
  bool negative = false;
};

Scientific scientific(double value, int significant_digits) {
  std::array<char, 64> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific, significant_digits - 1);
  Scientific result;
  const char *at = buffer.data();
  if (*at == '-') {
    result.negative = true;
    ++at;
  }
  for (; at != end && *at != 'e'; ++at) {
    if (*at != '.') {
      result.digits += *at;
    }
  }
  if (at != end) {
    result.exponent = std::atoi(at + 1);
  }
  while (result.digits.size() > 1 && result.digits.back() == '0') {
    result.digits.pop_back();
  }
  return result;
}

// Marks a tick that one_notation labels.
constexpr const char *to_label = "?";

// Labels every labelled tick of the axis (those whose label is not empty)
// with its value, plain when every one of them reads plain, else all with a
// power of ten.
void one_notation(AxisRange &axis, int digits) {
  bool plain = true;
  for (Tick &tick : axis.ticks) {
    if (!tick.label.empty()) {
      tick.label = short_number(tick.value, digits);
      plain = plain && tick.label.find('e') == std::string::npos;
    }
  }
  if (plain) {
    return;
  }
  for (Tick &tick : axis.ticks) {
    if (!tick.label.empty()) {
      tick.label = short_number(tick.value, digits, Notation::powers_of_ten);
    }
  }
}

AxisRange linear_axis(double low, double high) {
  if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
    // A flat line: a band around it, the value in the middle.
    const double middle = low / 2 + high / 2;
    const double half_band = middle == 0 ? 1 : std::abs(middle) / 10;
    low = middle - half_band;
    high = middle + half_band;
  }
  const double raw_step = (high - low) / intervals_wanted;
  const double decade = std::pow(10.0, std::floor(std::log10(raw_step)));
  double step = 10 * decade;
  for (double multiple : {1.0, 2.0, 5.0}) {
    if (multiple * decade >= raw_step) {
      step = multiple * decade;
      break;
    }
  }
  const double first = std::floor(low / step);
  const double last = std::ceil(high / step);
  AxisRange axis;
  axis.scale = Scale::linear;
  axis.low = first * step;
  axis.high = last * step;
  // Enough digits to tell neighbouring ticks apart, and no more.
  const double largest = std::max(std::abs(axis.low), std::abs(axis.high));
  const int digits = std::clamp(
      static_cast<int>(std::floor(std::log10(largest)) - std::floor(std::log10(step))) + 1, 1, 15);
  // The flat-line band above keeps the span far above the spacing of
  // doubles, so that there are a handful of ticks; the cap is a safeguard.
  constexpr int most_ticks = 50;
  int count = 0;
  for (double index = first; index <= last && count < most_ticks; ++index, ++count) {
    const double value = index * step;
    axis.ticks.push_back({value, short_number(value, digits)});
  }
  one_notation(axis, digits);
  return axis;
}

AxisRange logarithmic_axis(double low, double high) {
  int top = static_cast<int>(std::ceil(std::log10(high)));
  int bottom = static_cast<int>(std::floor(std::log10(low)));
  bottom = std::max(bottom, top - deepest_decades);
  if (bottom == top) {
    --bottom;
  }
  const int decades = top - bottom;
  // Label every decade, or when there are many of them the multiples of a
  // few (1e-6, 1e-4, 0.01, 1 ...).
  const int label_every = (decades + 7) / 8;
  AxisRange axis;
  axis.scale = Scale::logarithmic;
  axis.low = std::pow(10.0, bottom);
  axis.high = std::pow(10.0, top);
  for (int exponent = bottom; exponent <= top; ++exponent) {
    const double decade = std::pow(10.0, exponent);
    const bool labelled = ((exponent % label_every) + label_every) % label_every == 0;
    axis.ticks.push_back({decade, labelled ? to_label : std::string()});
    if (exponent == top || decades > 6) {
      continue;
    }
    for (int multiple = 2; multiple <= 9; ++multiple) {
      const double value = multiple * decade;
      const bool between_labelled = decades <= 2 && (multiple == 2 || multiple == 5);
      axis.ticks.push_back({value, between_labelled ? to_label : std::string()});
    }
  }
  one_notation(axis, 1);
  return axis;
}

} // namespace

Scale resolve_scale(Scale scale, double smallest_positive, double largest_positive) {
  const bool has_positive = smallest_positive > 0 && largest_positive > 0;
  if (scale == Scale::logarithmic) {
    return has_positive ? Scale::logarithmic : Scale::linear;
  }
  if (scale == Scale::automatic && has_positive && largest_positive > 1e3 * smallest_positive) {
    return Scale::logarithmic;
  }
  return Scale::linear;
}

AxisRange axis_for(double data_low, double data_high, Scale scale) {
  if (!std::isfinite(data_low) || !std::isfinite(data_high)) {
    data_low = 0;
    data_high = 0;
  }
  if (data_low > data_high) {
    std::swap(data_low, data_high);
  }
  if (resolve_scale(scale, data_low, data_high) == Scale::logarithmic) {
    return logarithmic_axis(std::clamp(data_low, smallest_magnitude, largest_magnitude),
                            std::clamp(data_high, smallest_magnitude, largest_magnitude));
  }
  return linear_axis(clamp_magnitude(data_low), clamp_magnitude(data_high));
}

std::string short_number(double value, int significant_digits, Notation notation) {
  if (!std::isfinite(value)) {
    return "-";
  }
  significant_digits = std::clamp(significant_digits, 1, 17);
  if (value == 0) {
    return "0";
  }
  const Scientific number = scientific(value, significant_digits);
  std::string text = number.negative ? "-" : "";
  const int exponent = number.exponent;
  const int digit_count = static_cast<int>(number.digits.size());
  const bool power_of_ten = notation == Notation::powers_of_ten ||
                            (notation == Notation::automatic && (exponent < -2 || exponent >= 4));
  if (power_of_ten) {
    text += number.digits[0];
    if (digit_count > 1) {
      text += '.';
      text.append(number.digits, 1);
    }
    return text + "e" + std::to_string(exponent);
  }
  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    return text + number.digits;
  }
  const int whole_digits = exponent + 1;
  if (digit_count <= whole_digits) {
    text += number.digits;
    return text.append(static_cast<std::size_t>(whole_digits - digit_count), '0');
  }
  text.append(number.digits, 0, static_cast<std::size_t>(whole_digits));
  text += '.';
  return text.append(number.digits, static_cast<std::size_t>(whole_digits));
}

} // namespace ssi::report
