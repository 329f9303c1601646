// Conversion of a real count to an integer, truncated toward zero. A value
// that is no number (a division by a zero step) gives 0, and a value beyond
// the integer range is held at its end, so that no conversion is undefined.
#pragma once

#include <cmath>
#include <cstdint>

namespace ssi::generator {

inline std::int64_t truncate_toward_zero(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  constexpr double limit = 9.2e18;
  if (value >= limit) {
    return static_cast<std::int64_t>(limit);
  }
  if (value <= -limit) {
    return -static_cast<std::int64_t>(limit);
  }
  return static_cast<std::int64_t>(value);
}

} // namespace ssi::generator
