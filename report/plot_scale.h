#pragma once
// The scale of a plot axis.

namespace ssi::report {

enum class Scale {
  linear,
  logarithmic,
  // Logarithmic when no value is negative and the positive values span
  // more than three decades, linear otherwise.
  automatic,
};

} // namespace ssi::report
