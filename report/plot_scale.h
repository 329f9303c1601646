#pragma once
// The scale of a plot axis.

namespace ssi::report {

enum class Scale {
  linear,
  logarithmic,
  // Logarithmic when the positive data span more than three decades,
  // linear otherwise.
  automatic,
};

} // namespace ssi::report
