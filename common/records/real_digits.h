// Correctly rounded decimal digits of a double at a given precision, from
// integer arithmetic only (no floating-point operation, so no exception flag
// is raised). Each routine answers for all but a vanishing share of values;
// when the value lies on (or cannot be told from) a rounding tie, it answers
// nothing and the caller takes the digits from std::to_chars instead.
#pragma once

#include <cstdint>
#include <optional>

namespace ssi::detail {

// The most significant digits the scaled routines handle.
inline constexpr int most_fast_significant_digits = 17;

// A positive value rounded to n significant digits: `digits` has exactly n
// digits (10^(n-1) <= digits < 10^n) and the value is close to
// digits * 10^exponent.
struct RoundedDecimal {
  std::uint64_t digits;
  int exponent;
};

// `magnitude` (positive, finite, not zero) rounded to `significant` digits
// (1 to most_fast_significant_digits), ties to even as the exact binary value
// dictates. Empty when the value is too close to a tie to decide here.
std::optional<RoundedDecimal> round_to_significant_digits(double magnitude, int significant);

// round(magnitude * 10^decimals) for a finite magnitude (zero included), when
// it stays below 2^60. Empty when it does not, or when the value is too close
// to a tie to decide here.
std::optional<std::uint64_t> round_to_decimals(double magnitude, int decimals);

} // namespace ssi::detail
