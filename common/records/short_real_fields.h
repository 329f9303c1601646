// The two shapes of real field that fill the big files, converted where the
// statements read them: what a field of any other shape needs is paid by
// those fields alone, out of line.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ssi::detail::real_fields {

// The powers of ten that a double holds exactly.
inline constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr std::int64_t largest_exact_power = 22;

// The mantissa times or divided by an exact power of ten: both exact, one
// rounding, hence the correctly rounded value.
[[gnu::always_inline]] inline double exact_product(bool negative, std::uint64_t mantissa,
                                                   std::int64_t power) {
  double result = static_cast<double>(mantissa);
  if (power < 0) {
    result /= exact_powers_of_ten[-power];
  } else {
    result *= exact_powers_of_ten[power];
  }
  // The sign as a bit, not a branch: the signs of a file's values follow no
  // pattern that a branch could be predicted by.
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(result) |
                               (static_cast<std::uint64_t>(negative) << 63));
}

// Eight characters as one word, the first in the low byte.
[[gnu::always_inline]] inline std::uint64_t load_word(const char *p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  return word;
}

// Nonzero bits in each byte of `word` that is not a digit: a byte is a digit
// when its high half is 3 and stays 3 with 6 added; a carry out of a byte can
// only mark a digit after it, never pass a non-digit off as a digit.
[[gnu::always_inline]] inline std::uint64_t non_digit_bytes(std::uint64_t word) {
  constexpr std::uint64_t high_halves = 0xF0F0F0F0F0F0F0F0;
  constexpr std::uint64_t threes = 0x3030303030303030;
  return ((word & high_halves) ^ threes) | (((word + 0x0606060606060606) & high_halves) ^ threes);
}

// Up to eight digit values, one a byte in the top bytes with zeros below
// them, as one number: pairs, fours and eights combined by multiplications.
[[gnu::always_inline]] inline std::uint64_t combine_digit_bytes(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t byte_pairs = 0x000000FF000000FF;
  digits = (((digits & byte_pairs) * 0x000F424000000064) +
            (((digits >> 16) & byte_pairs) * 0x0000271000000001)) >>
           32;
  return digits;
}

// The powers of ten up to the eighth, as integers.
inline constexpr std::uint64_t integer_powers_of_ten[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The two shapes that fill the big files, " -1.73499E-01" (1PE12.5) and
// "  -0.352334E+03" (E15.6): blanks, an optional sign, one digit, a point,
// one to six digits, E, a sign and two digits, up to the field's last
// column. They are recognised from the end, in two words: the last four
// characters (the exponent) and the eight before them (the digits and the
// point). Digits, point and exponent are those of the plain form, so the
// value is the plain form's, through the same product; a field of any other
// shape is left to it (false).
// Narrower fields are left to the plain form: the eight characters before
// the exponent are read as one word.
constexpr std::size_t short_shape_width = 12;

[[gnu::always_inline]] inline bool parse_short_shape(std::string_view field, double &value) {
  const std::size_t n = field.size();
  if (n < short_shape_width) {
    return false;
  }
  const char *const exponent = field.data() + n - 4;
  const auto exponent_sign = static_cast<unsigned char>(exponent[1]);
  const auto tens = static_cast<unsigned char>(exponent[2] - '0');
  const auto units = static_cast<unsigned char>(exponent[3] - '0');
  if (exponent[0] != 'E' || (exponent_sign != '+' && exponent_sign != '-') || tens > 9 ||
      units > 9) {
    return false;
  }
  // Little-endian order: the last character is the top byte. The fraction
  // digits are the top bytes up to the first non-digit, which must be the
  // point, with one digit before it.
  const std::uint64_t word = load_word(exponent - 8);
  const std::uint64_t non_digits = non_digit_bytes(word);
  const int fraction_digits = std::countl_zero(non_digits) / 8;
  if (fraction_digits == 0 || fraction_digits > 6) {
    return false;
  }
  const int point_byte = 7 - fraction_digits;
  if (static_cast<char>(word >> (8 * point_byte)) != '.' ||
      ((non_digits >> (8 * (point_byte - 1))) & 0xFF) != 0) {
    return false;
  }
  // Before the leading digit: an optional sign after blanks only, checked
  // in one word of the field's first eight characters without a branch on
  // the sign (whether there is one, and so how many blanks, changes from
  // value to value). A longer run before the digit is left to the plain form.
  const char *const leading_digit = exponent - 8 + point_byte - 1;
  const auto before = static_cast<std::size_t>(leading_digit - field.data());
  if (before > 8) {
    return false;
  }
  const std::uint64_t first_word = load_word(field.data());
  const std::uint64_t before_bytes =
      before == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * before)) - 1;
  // The character just before the digit (none when the digit is first).
  const unsigned last_shift = 8 * ((before - 1) & 7);
  const std::uint64_t any_before = -static_cast<std::uint64_t>(before != 0);
  const std::uint64_t last_before = (first_word >> last_shift) & 0xFF & any_before;
  const bool negative = last_before == '-';
  const bool signed_value = negative || last_before == '+';
  const std::uint64_t sign_byte =
      (std::uint64_t{0xFF} << last_shift) & -static_cast<std::uint64_t>(signed_value);
  if (((first_word ^ 0x2020202020202020) & before_bytes & ~sign_byte) != 0) {
    return false;
  }
  // The fraction digits alone, in the top bytes with zeros below them (kept
  // before the threes are taken off, so that nothing borrows from them).
  const std::uint64_t fraction_bytes = ~std::uint64_t{0} << (8 * (8 - fraction_digits));
  const std::uint64_t digits =
      combine_digit_bytes((word & fraction_bytes) - (0x3030303030303030 & fraction_bytes));
  const std::uint64_t mantissa =
      static_cast<std::uint64_t>(*leading_digit - '0') * integer_powers_of_ten[fraction_digits] +
      digits;
  const int exponent_magnitude = tens * 10 + units;
  const std::int64_t power =
      (exponent_sign == '-' ? -exponent_magnitude : exponent_magnitude) - fraction_digits;
  if (power >= -largest_exact_power && power <= largest_exact_power) [[likely]] {
    value = exact_product(negative, mantissa, power);
    return true;
  }
  return false;
}

} // namespace ssi::detail::real_fields
