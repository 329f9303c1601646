// Correctly rounded decimal digits of a double at a given precision, from
// integer arithmetic only (no floating-point operation, so no exception flag
// is raised). Each routine answers for all but a vanishing share of values;
// when the value lies on (or cannot be told from) a rounding tie, it answers
// nothing and the caller takes the digits from std::to_chars instead.
//
// The significant-digit routine runs for every E field the programs write,
// so it is defined here, where the compiler sees it whole at the call.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace ssi::detail {

// How the digits are proved right.
//
// Write the value v = m * 2^e with m in [2^63, 2^64) (a subnormal is shifted
// up like any other). To round v * 10^q to an integer, take from the table
//
//   C = ceil(10^q / 2^b),  b = floor(q * log2(10)) - 127,
//
// so that 2^127 <= C < 2^128 and C = (10^q / 2^b) * (1 + eps) with
// 0 <= eps < 2^-127: C is rounded up, never down. The product m * C is exact
// (192 bits), and y' = m * C * 2^(e + b) is the exact y = v * 10^q times
// (1 + eps), hence
//
//   y <= y' < y + y * 2^-127.
//
// Let n be the integer part of y' and f the first 64 bits of its fraction,
// both read off the product as they stand, so y' is in [n + f/2^64,
// n + (f + 1)/2^64). We only go on when n < 2^60; then y' - y < 2^-67.
//
// - f <= 2^63 - 1: y <= y' < n + 1/2. Since y > y' - 2^-67 >= n - 2^-67,
//   y lies in (n - 2^-67, n + 1/2) and rounds to n.
// - f >= 2^63 + 1: y > y' - 2^-67 >= n + 1/2 + 2^-64 - 2^-67 > n + 1/2 and
//   y <= y' < n + 1, so y rounds to n + 1.
// - f = 2^63: y may be a tie or within 2^-67 of one; we do not decide, the
//   caller does (with std::to_chars). An exact tie always lands here, since
//   then y' is in [n + 1/2, n + 1/2 + 2^-67).
//
// For y below one (n = 0) the same holds with y' - y < 2^-127. Nothing of
// this depends on how q was chosen: a wrong guess of the decimal exponent only
// gives an integer part of the wrong length, which the callers check.
//
// One tenth of y' with no second product. y'/10 = y/10 * (1 + eps) stands to
// y/10 = v * 10^(q-1) exactly as y' stands to y, so the cases above hold for
// it once its integer part n2 and first 64 fraction bits f2 are known. Let
// X = n * 2^64 + f; y' * 2^64 lies in [X, X + 1), so y'/10 * 2^64 lies in
// [X/10, (X + 1)/10). With Q = floor(X/10), X + 1 <= 10Q + 10, so that
// interval lies in [Q, Q + 1): n2 * 2^64 + f2 = Q exactly. Hence n2 =
// floor(n/10) and, with r = n - 10 * n2, f2 = floor((r * 2^64 + f) / 10), and
// the three cases read, without f2 itself:
//
// - f2 <= 2^63 - 1 exactly when r * 2^64 + f < 10 * 2^63, that is r <= 4;
// - f2 >= 2^63 + 1 exactly when r * 2^64 + f >= 5 * 2^64 + 10, that is
//   r >= 6, or r = 5 and f >= 10;
// - f2 = 2^63 when r = 5 and f < 10: left undecided.
//
// The significant-digit routine. With v in [2^(e+63), 2^(e+64)) and
// k = floor((e + 63) * log10(2)), v lies in [10^k, 2 * 10^(k+1)); for s
// digits it takes q = s - 1 - k, so y lies in [10^(s-1), 2 * 10^s), below
// 2^58 for s <= 17. Then y' >= 1 and y' < 2^58 (y' - y < 2^-69), so with
// the product in [2^190, 2^192) the shift from the product to y' lies in
// [133, 191]: n and f are two 64-bit shifts of the product's upper words,
// and n < 2^60 always.
// When n reaches 10^s (the estimate k was one short), the tenth above gives
// the digits; n/10 < 2 * 10^(s-1) cannot carry into 10^s. For s <= 17, q
// runs from -308 (s = 1, v near the largest double) to 340 (s = 17, the
// smallest subnormal), the range of the table.

// The most significant digits the scaled routines handle.
inline constexpr int most_fast_significant_digits = 17;

__extension__ typedef unsigned __int128 Uint128;

// C of the proof for q from smallest_power_of_ten to largest_power_of_ten,
// in scaled_powers_of_ten.cpp as generate_powers_of_ten.py writes it.
struct PowerOfTen {
  std::uint64_t high;
  std::uint64_t low;
};
inline constexpr int smallest_power_of_ten = -308;
inline constexpr int largest_power_of_ten = 340;
extern const PowerOfTen scaled_powers_of_ten[largest_power_of_ten - smallest_power_of_ten + 1];

// 10^0 to 10^19.
inline constexpr std::array<std::uint64_t, 20> whole_powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t &p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// floor(q * log2(10)), exact for |q| <= 1233.
constexpr int floor_log2_pow10(int q) { return (q * 1741647) >> 19; }
// floor(e * log10(2)), exact for |e| <= 2620.
constexpr int floor_log10_pow2(int e) { return (e * 315653) >> 20; }

// A positive value as m * 2^e with the top bit of m set.
struct BinaryValue {
  std::uint64_t mantissa;
  int exponent;
};

// `bits` of a positive finite double, zero excluded.
inline BinaryValue normalize(std::uint64_t bits) {
  const auto biased = static_cast<int>(bits >> 52);
  if (biased != 0) {
    // The implicit bit on top, the 52 stored bits below it.
    return {bits << 11 | std::uint64_t{1} << 63, biased - 1075 - 11};
  }
  const int shift = std::countl_zero(bits);
  return {bits << shift, -1074 - shift};
}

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
inline std::optional<RoundedDecimal> round_to_significant_digits(double magnitude,
                                                                 int significant) {
  const BinaryValue value = normalize(std::bit_cast<std::uint64_t>(magnitude));
  int q = significant - 1 - floor_log10_pow2(value.exponent + 63);
  const PowerOfTen &power = scaled_powers_of_ten[q - smallest_power_of_ten];
  const Uint128 low_product = static_cast<Uint128>(value.mantissa) * power.low;
  const Uint128 upper = static_cast<Uint128>(value.mantissa) * power.high +
                        static_cast<std::uint64_t>(low_product >> 64);
  const auto high = static_cast<std::uint64_t>(upper >> 64);
  const auto middle = static_cast<std::uint64_t>(upper);
  // The shift from the product to y', less the 64 bits of the lowest word
  // left out of `upper`, less 64 more: from 5 to 63.
  const int shift = 127 - 128 - value.exponent - floor_log2_pow10(q);
  std::uint64_t integer = high >> shift;
  const std::uint64_t fraction = high << (64 - shift) | middle >> shift;
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  const std::uint64_t top = whole_powers_of_ten[significant];
  // Whether to round up, as a number rather than a branch: it is the
  // fraction's first bit, which follows no pattern from value to value.
  std::uint64_t up = 0;
  if (integer < top) {
    if (fraction == half) {
      return std::nullopt;
    }
    up = fraction >> 63;
  } else {
    // One digit too many: a tenth of y', as the proof shows.
    const std::uint64_t tenth = integer / 10;
    const std::uint64_t last = integer - tenth * 10;
    if (last == 5 && fraction < 10) {
      return std::nullopt;
    }
    up = (4 - last) >> 63;
    integer = tenth;
    --q;
  }
  const std::uint64_t rounded = integer + up;
  if (rounded == top) {
    // 9.99...5 and above carry into the next power of ten.
    return RoundedDecimal{whole_powers_of_ten[significant - 1], 1 - q};
  }
  return RoundedDecimal{rounded, -q};
}

// round(magnitude * 10^decimals) for a finite magnitude (zero included), when
// it stays below 2^60. Empty when it does not, or when the value is too close
// to a tie to decide here.
std::optional<std::uint64_t> round_to_decimals(double magnitude, int decimals);

} // namespace ssi::detail
