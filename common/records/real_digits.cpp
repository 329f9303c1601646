#include "real_digits.h"

namespace ssi::detail {

namespace {

struct Scaled {
  std::uint64_t integer;
  std::uint64_t fraction; // the first 64 bits after the point
};

// y' = v * 10^q as in real_digits.h. Empty when q is outside the table or
// the integer part reaches 2^60.
std::optional<Scaled> scale(BinaryValue value, int q) {
  if (q < smallest_power_of_ten || q > largest_power_of_ten) {
    return std::nullopt;
  }
  const PowerOfTen &power = scaled_powers_of_ten[q - smallest_power_of_ten];
  const Uint128 low_product = static_cast<Uint128>(value.mantissa) * power.low;
  const Uint128 high_product = static_cast<Uint128>(value.mantissa) * power.high;
  // The top 128 of the 192 bits of m * C; the lowest word never reaches n or
  // f, which start 65 bits up at the least.
  const Uint128 upper = high_product + static_cast<std::uint64_t>(low_product >> 64);
  const auto high = static_cast<std::uint64_t>(upper >> 64);
  // y' = product * 2^-shift; the product lies in [2^190, 2^192).
  const int shift = -(value.exponent + floor_log2_pow10(q) - 127);
  if (shift >= 256) {
    return Scaled{0, 0};
  }
  if (shift >= 192) {
    return Scaled{0, high >> (shift - 192)};
  }
  if (shift <= 128) {
    return std::nullopt;
  }
  const Uint128 fixed_point = upper >> (shift - 128);
  const auto integer = static_cast<std::uint64_t>(fixed_point >> 64);
  if (integer >> 60 != 0) {
    return std::nullopt;
  }
  return Scaled{integer, static_cast<std::uint64_t>(fixed_point)};
}

} // namespace

std::optional<std::uint64_t> round_to_decimals(double magnitude, int decimals) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude) & ~(std::uint64_t{1} << 63);
  if (bits == 0) {
    return 0;
  }
  const std::optional<Scaled> scaled = scale(normalize(bits), decimals);
  if (!scaled) {
    return std::nullopt;
  }
  constexpr std::uint64_t half = std::uint64_t{1} << 63;
  if (scaled->fraction == half) {
    return std::nullopt;
  }
  return scaled->integer + (scaled->fraction > half ? 1 : 0);
}

} // namespace ssi::detail
